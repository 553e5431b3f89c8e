#pragma once
// Starts the local game server as a child process and stops it again. The child is spawned
// without a shell, ends by itself when this process dies, and must print its ready line
// ("ready game=<port> http=<port> control=<port> token=<hex>") within the start wait; otherwise
// it is stopped and the start fails. Stopping sends SIGTERM and, after the stop wait, SIGKILL.
//
// The child's standard error passes through a pipe to ours (a small forwarding thread keeps it
// drained), so that the cause of a failed start or of an early end is known: its last line and
// its exit status, in Failure(). A child that ends by itself is reaped by Poll().

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kolvar::app {

struct LocalServerPorts {
    std::uint16_t game = 0;
    std::uint16_t http = 0;
    std::uint16_t control = 0;
    // The per-run secret the control port asks for; empty from a server that names none.
    std::string token;
};

class LocalServerProcess {
public:
    static constexpr std::chrono::milliseconds kReadyWait{10000};
    static constexpr std::chrono::milliseconds kStopWait{5000};

    LocalServerProcess() = default;
    ~LocalServerProcess();  // stops a running child
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    // The arguments the client passes to kolvar-server for a data folder.
    static std::vector<std::string> ServerArguments(const std::string& dataFolder);
    // The ports (and token) of a ready line; none for anything else.
    static std::optional<LocalServerPorts> ParseReadyLine(const std::string& line);

    // Spawns program with args and waits for the ready line. False when the program cannot
    // start, exits, or prints anything else first, or stays silent past readyWait; the child is
    // then stopped and Failure() says why.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               std::chrono::milliseconds readyWait = kReadyWait);
    // Start in two halves, so that the caller can do other work while the child starts: Spawn
    // fails only when the program cannot run at all; AwaitReady then reads the ready line.
    bool Spawn(const std::string& program, const std::vector<std::string>& args);
    bool AwaitReady(std::chrono::milliseconds readyWait = kReadyWait);
    // Stops the child if one runs and starts the last started program again. False when nothing
    // was ever started, or as Start.
    bool Restart(std::chrono::milliseconds readyWait = kReadyWait);
    // SIGTERM (a stopped child is continued to take it), then SIGKILL after stopWait; reaps the
    // child. Nothing when none runs.
    void Stop(std::chrono::milliseconds stopWait = kStopWait);
    // Reaps a child that ended by itself (its cause goes to Failure() and the log); true while it
    // still runs.
    bool Poll();
    // The child is suspended (SIGSTOP) and answers nobody.
    bool Suspended() const;

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const LocalServerPorts& Ports() const { return ports_; }
    // The configuration address of the started server.
    std::string ConfigUrl() const;
    // How the last stop ended: true when SIGKILL was needed.
    bool LastStopKilled() const { return killed_; }
    // Why the last start failed or the child ended by itself: its last line on standard error
    // and its exit status. Empty after a good start.
    const std::string& Failure() const { return failure_; }

private:
    void Reaped(int status);
    void ForwardErrors(int fd);
    void FinishForwarding();
    std::string LastErrorLine();

    pid_t pid_ = -1;
    int out_ = -1;
    LocalServerPorts ports_;
    bool killed_ = false;
    std::string program_;
    std::vector<std::string> args_;
    std::string failure_;

    std::thread forwarder_;
    std::atomic<bool> stopForwarding_{false};
    std::mutex errorsMutex_;
    std::string lastErrorLine_, partialErrorLine_;
};

}  // namespace kolvar::app
