#include "app/LocalServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "platform/base/Log.h"

namespace kolvar::app {

using base::Log;
using Clock = std::chrono::steady_clock;

namespace {

// posix_spawn cannot ask for the parent-death signal, so the child is forked and exec'd
// directly (no shell); after the fork it makes only async-signal-safe calls.
pid_t SpawnWithParentDeath(const std::string& program, const std::vector<std::string>& args,
                           int stdoutWrite, int stdoutRead) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Child.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the call above
    dup2(stdoutWrite, STDOUT_FILENO);
    close(stdoutWrite);
    close(stdoutRead);
    execv(program.c_str(), argv.data());
    _exit(127);
}

}  // namespace

LocalServerProcess::~LocalServerProcess() {
    Stop();
}

std::vector<std::string> LocalServerProcess::ServerArguments(const std::string& dataFolder) {
    return {"--game-port",
            "0",
            "--http-port",
            "0",
            "--control-port",
            "0",
            "--state",
            dataFolder + "/local-server.json",
            "--receipt-key-file",
            dataFolder + "/receipt.key"};
}

std::optional<LocalServerPorts> LocalServerProcess::ParseReadyLine(const std::string& line) {
    // The server's control token may follow; the client never uses the control port.
    static const std::regex shape(
        R"(ready game=(\d{1,5}) http=(\d{1,5}) control=(\d{1,5})( token=[0-9a-f]{1,128})?\r?)");
    std::smatch m;
    if (!std::regex_match(line, m, shape)) return std::nullopt;
    auto port = [](const std::string& text) -> std::optional<std::uint16_t> {
        long v = std::stol(text);
        if (v <= 0 || v > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(v);
    };
    auto g = port(m[1]), h = port(m[2]), c = port(m[3]);
    if (!g || !h || !c) return std::nullopt;
    return LocalServerPorts{*g, *h, *c};
}

std::string LocalServerProcess::ConfigUrl() const {
    return "http://127.0.0.1:" + std::to_string(ports_.http) + "/config.json";
}

bool LocalServerProcess::Start(const std::string& program, const std::vector<std::string>& args,
                               std::chrono::milliseconds readyWait) {
    Stop();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        Log::Error("Local server: no pipe: ", std::strerror(errno));
        return false;
    }
    pid_ = SpawnWithParentDeath(program, args, pipeFds[1], pipeFds[0]);
    close(pipeFds[1]);
    if (pid_ < 0) {
        Log::Error("Local server: could not start ", program, ": ", std::strerror(errno));
        close(pipeFds[0]);
        pid_ = -1;
        return false;
    }
    out_ = pipeFds[0];

    // Read the first line, at most readyWait.
    std::string line;
    auto deadline = Clock::now() + readyWait;
    bool gotLine = false;
    while (!gotLine) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{out_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char c;
        ssize_t n = read(out_, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its output (exited)
        if (c == '\n')
            gotLine = true;
        else if (line.size() < 256)
            line.push_back(c);
    }
    auto ports = gotLine ? ParseReadyLine(line) : std::nullopt;
    if (!ports) {
        Log::Error("Local server: no ready line within ",
                   std::chrono::duration_cast<std::chrono::seconds>(readyWait).count(), " s",
                   gotLine ? " (it printed something else)" : "");
        Stop();
        return false;
    }
    ports_ = *ports;
    Log::Info("Local server: ready, game port ", ports_.game, ", http port ", ports_.http);
    return true;
}

void LocalServerProcess::Stop(std::chrono::milliseconds stopWait) {
    if (pid_ <= 0) return;
    killed_ = false;
    kill(pid_, SIGTERM);
    auto deadline = Clock::now() + stopWait;
    bool reaped = false;
    while (Clock::now() < deadline) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            reaped = true;
            break;
        }
        usleep(10 * 1000);
    }
    if (!reaped) {
        Log::Warning("Local server: did not stop within ",
                     std::chrono::duration_cast<std::chrono::seconds>(stopWait).count(),
                     " s; killing it");
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        killed_ = true;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    pid_ = -1;
}

}  // namespace kolvar::app
