#pragma once
// Starts the local game server as a child process and stops it again. The child is spawned
// without a shell, ends by itself when this process dies, and must print its ready line
// ("ready game=<port> http=<port> control=<port>") within the start wait; otherwise it is
// stopped and the start fails. Stopping sends SIGTERM and, after the stop wait, SIGKILL.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolvar::app {

struct LocalServerPorts {
    std::uint16_t game = 0;
    std::uint16_t http = 0;
    std::uint16_t control = 0;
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
    // The ports of a ready line; none for anything else.
    static std::optional<LocalServerPorts> ParseReadyLine(const std::string& line);

    // Spawns program with args and waits for the ready line. False (logged) when the program
    // cannot start, exits, or prints anything else first, or stays silent past readyWait; the
    // child is then stopped.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               std::chrono::milliseconds readyWait = kReadyWait);
    // SIGTERM, then SIGKILL after stopWait; reaps the child. Nothing when none runs.
    void Stop(std::chrono::milliseconds stopWait = kStopWait);

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const LocalServerPorts& Ports() const { return ports_; }
    // The configuration address of the started server.
    std::string ConfigUrl() const;
    // How the last stop ended: true when SIGKILL was needed.
    bool LastStopKilled() const { return killed_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    LocalServerPorts ports_;
    bool killed_ = false;
};

}  // namespace kolvar::app
