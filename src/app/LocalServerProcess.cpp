/*
 * Runs one child server at a time and tracks it by its pid, the read end of its standard output
 * and a thread that drains its standard error. Spawn creates all three, AwaitReady turns the first
 * output line into ports, Poll notices an early end, and Stop ends the child and releases
 * everything. A positive pid_ means a child not yet reaped; the paths that give it up set pid_ to
 * -1 and then join the thread. The error lines are shared with that thread under errorsMutex_; the
 * other fields, apart from the atomic flag, have no lock and belong to the calling thread.
 */
#include "app/LocalServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>

#include "platform/base/Log.h"

namespace kolvar::app {

using base::Log;
using Clock = std::chrono::steady_clock;

namespace {

// posix_spawn cannot ask for the parent-death signal, so the child is forked and exec'd
// directly (no shell); after the fork it makes only async-signal-safe calls.
pid_t SpawnWithParentDeath(const std::string& program, const std::vector<std::string>& args,
                           int stdoutWrite, int stderrWrite) {
    // Built before the fork, because allocating memory in the child of a threaded process could
    // deadlock.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = getpid();
    // On Linux the parent-death signal is tied to the thread that forks, so Spawn should be called
    // from a thread that lives as long as the server is needed.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Child. Every other descriptor of the parent is close-on-exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the call above
    // The copies made by dup2 lose the close-on-exec flag, so they survive execv while the
    // original pipe ends close.
    dup2(stdoutWrite, STDOUT_FILENO);
    dup2(stderrWrite, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the parent, which would otherwise run or be written twice.
    _exit(127);
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "ended";
}

void WriteAll(int fd, const char* data, size_t size) {
    // write may take only part of the data, so the loop goes on from where it stopped; on a real
    // error the rest is dropped.
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

LocalServerProcess::~LocalServerProcess() {
    Stop();
}

std::vector<std::string> LocalServerProcess::ServerArguments(const std::string& dataFolder) {
    // Port 0 is the usual way to ask for any free port. The real numbers come back in the ready
    // line.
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
    static const std::regex shape(
        R"(ready game=(\d{1,5}) http=(\d{1,5}) control=(\d{1,5})(?: token=([0-9a-f]{1,128}))?\r?)");
    std::smatch m;
    if (!std::regex_match(line, m, shape)) return std::nullopt;
    // The pattern admits up to five digits, so stol cannot overflow, but 0 and 70000 still match
    // and are refused here.
    auto port = [](const std::string& text) -> std::optional<std::uint16_t> {
        long v = std::stol(text);
        if (v <= 0 || v > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(v);
    };
    auto g = port(m[1]), h = port(m[2]), c = port(m[3]);
    if (!g || !h || !c) return std::nullopt;
    // When the line has no token, group 4 is unmatched and gives an empty string.
    return LocalServerPorts{*g, *h, *c, m[4].str()};
}

std::string LocalServerProcess::ConfigUrl() const {
    return "http://127.0.0.1:" + std::to_string(ports_.http) + "/config.json";
}

bool LocalServerProcess::Start(const std::string& program, const std::vector<std::string>& args,
                               std::chrono::milliseconds readyWait) {
    return Spawn(program, args) && AwaitReady(readyWait);
}

bool LocalServerProcess::Spawn(const std::string& program, const std::vector<std::string>& args) {
    Stop();
    program_ = program;
    args_ = args;
    failure_.clear();
    ports_ = {};
    // Checked before the fork, since a failed execv would reach the parent only as exit status
    // 127, without the reason.
    if (access(program.c_str(), X_OK) != 0) {
        failure_ = "cannot run " + program + ": " + std::strerror(errno);
        Log::Error("Local server: ", failure_);
        return false;
    }
    int outFds[2], errFds[2];
    if (pipe2(outFds, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        Log::Error("Local server: ", failure_);
        return false;
    }
    if (pipe2(errFds, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        Log::Error("Local server: ", failure_);
        close(outFds[0]);
        close(outFds[1]);
        return false;
    }
    pid_ = SpawnWithParentDeath(program, args, outFds[1], errFds[1]);
    // Saved at once, because the close calls below may change errno.
    const int spawnError = errno;
    // The parent must give up its write ends; otherwise the pipes would never report their end
    // when the child exits.
    close(outFds[1]);
    close(errFds[1]);
    if (pid_ < 0) {
        failure_ = "could not start " + program + ": " + std::strerror(spawnError);
        Log::Error("Local server: ", failure_);
        close(outFds[0]);
        close(errFds[0]);
        pid_ = -1;
        return false;
    }
    out_ = outFds[0];
    {
        // Cleared so that a line from the previous run is not given as the cause of a new failure.
        std::lock_guard lock(errorsMutex_);
        lastErrorLine_.clear();
        partialErrorLine_.clear();
    }
    // An earlier FinishForwarding leaves the flag set, so it is reset before the new thread can
    // read it.
    stopForwarding_ = false;
    // The thread owns this descriptor from here on and closes it itself.
    forwarder_ = std::thread([this, fd = errFds[0]] { ForwardErrors(fd); });
    return true;
}

bool LocalServerProcess::AwaitReady(std::chrono::milliseconds readyWait) {
    if (pid_ <= 0 || out_ < 0) {
        if (failure_.empty()) failure_ = "not started";
        return false;
    }
    // Read the first line, at most readyWait.
    std::string line;
    // One fixed deadline: the time left is worked out anew in each round, so a child that sends
    // single characters slowly cannot stretch the wait.
    auto deadline = Clock::now() + readyWait;
    bool gotLine = false, closed = false;
    while (!gotLine) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{out_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char c;
        // One byte at a time, so that after a successful poll the read does not block and nothing
        // past the newline is taken.
        ssize_t n = read(out_, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed = true;  // the child closed its output: it is ending
            break;
        }
        if (c == '\n')
            gotLine = true;
        else if (line.size() < 256)
            line.push_back(c);
    }
    auto ports = gotLine ? ParseReadyLine(line) : std::nullopt;
    if (ports) {
        ports_ = *ports;
        if (!ports_.token.empty()) Log::AddSecretValue(ports_.token);
        Log::Info("Local server: ready, game port ", ports_.game, ", http port ", ports_.http);
        return true;
    }
    if (closed) {
        // Give an ending child a moment, so that its own last words and status are the cause.
        const auto grace = Clock::now() + std::chrono::milliseconds(2000);
        while (pid_ > 0 && Clock::now() < grace) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                Reaped(status);
                break;
            }
            if (r < 0 && errno != EINTR) break;
            usleep(5 * 1000);
        }
    }
    // The most telling cause wins: the child's own end as set by Reaped, then a wrong first line,
    // then the timeout.
    const std::string reason =
        !failure_.empty() ? failure_
        : gotLine         ? "it printed \"" + line + "\" instead of its ready line"
                          : "no ready line within " +
                        std::to_string(
                            std::chrono::duration_cast<std::chrono::seconds>(readyWait).count()) +
                        " s";
    Stop();
    failure_ = reason;
    Log::Error("Local server: did not start: ", failure_);
    return false;
}

bool LocalServerProcess::Restart(std::chrono::milliseconds readyWait) {
    if (program_.empty()) return false;
    // Copied first, because Spawn takes references and assigns them to these same members.
    const std::string program = program_;
    const std::vector<std::string> args = args_;
    return Start(program, args, readyWait);
}

void LocalServerProcess::Reaped(int status) {
    pid_ = -1;
    // Joined before the last line is read, so that what the child wrote just before ending is
    // included. A child that wrote "port in use" and exited with 3 gives "port in use (exit status
    // 3)".
    FinishForwarding();
    // A child that complained before it ended says why in its last line; one ended by a signal
    // was in the middle of something else.
    const std::string last = WIFEXITED(status) ? LastErrorLine() : std::string();
    failure_ = last.empty() ? DescribeStatus(status) : last + " (" + DescribeStatus(status) + ")";
}

bool LocalServerProcess::Poll() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    // Zero means the child has not changed state, and an interrupted call proves nothing, so both
    // count as still running.
    if (r == 0 || (r < 0 && errno == EINTR)) return true;
    if (r == pid_) {
        Reaped(status);
    } else {
        pid_ = -1;  // not ours to wait for any more
        FinishForwarding();
        failure_ = "ended";
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    Log::Error("Local server: ended by itself: ", failure_);
    return false;
}

bool LocalServerProcess::Suspended() const {
    if (pid_ <= 0) return false;
    // The state letter follows the parenthesised program name in /proc/<pid>/stat.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is searched for because the program name may contain some itself: in
    // "42 (a) b) T 1" it leads to T. If the process is gone the text is empty and the answer is
    // false.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    const char state = text[close + 2];
    return state == 'T' || state == 't';
}

void LocalServerProcess::Stop(std::chrono::milliseconds stopWait) {
    if (pid_ > 0) {
        killed_ = false;
        kill(pid_, SIGTERM);
        kill(pid_, SIGCONT);  // a suspended child takes its SIGTERM only once continued
        auto deadline = Clock::now() + stopWait;
        bool reaped = false;
        while (Clock::now() < deadline) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            // ECHILD means there is no such child left to wait for, which counts as stopped.
            if (r == pid_ || (r < 0 && errno == ECHILD)) {
                reaped = true;
                break;
            }
            usleep(5 * 1000);
        }
        if (!reaped) {
            Log::Warning("Local server: did not stop within ",
                         std::chrono::duration_cast<std::chrono::seconds>(stopWait).count(),
                         " s; killing it");
            kill(pid_, SIGKILL);
            int status = 0;
            // This wait may block, since SIGKILL cannot be caught or ignored; only an interrupted
            // call is repeated.
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            killed_ = true;
        }
        pid_ = -1;
    }
    // Also runs when no child is left, so a repeated Stop is harmless and still releases the
    // thread and the pipe.
    FinishForwarding();
    if (out_ >= 0) close(out_);
    out_ = -1;
}

// The child's standard error, passed on to ours as it comes, its last line kept. It ends at the
// end of the pipe, or soon after the child was reaped when something else still holds the pipe.
void LocalServerProcess::ForwardErrors(int fd) {
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The 50 ms limit bounds how long a quiet pipe can delay noticing stopForwarding_.
        const int r = poll(&p, 1, 50);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        if (r == 0) {
            // Looked at only when the pipe is silent, so output already waiting is read before the
            // thread ends.
            if (stopForwarding_) break;
            continue;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        WriteAll(STDERR_FILENO, buffer, static_cast<size_t>(n));
        // Taken after the write, so a slow standard error does not hold the lock.
        std::lock_guard lock(errorsMutex_);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                // Blank lines do not replace the kept line, so a trailing empty line cannot hide
                // the message before it.
                if (!partialErrorLine_.empty()) lastErrorLine_ = partialErrorLine_;
                partialErrorLine_.clear();
            } else if (c != '\r' && partialErrorLine_.size() < 512) {
                partialErrorLine_.push_back(c);
            }
        }
    }
    close(fd);
}

void LocalServerProcess::FinishForwarding() {
    if (!forwarder_.joinable()) return;
    stopForwarding_ = true;
    forwarder_.join();
}

std::string LocalServerProcess::LastErrorLine() {
    std::lock_guard lock(errorsMutex_);
    // Unfinished text is newer than the last whole line, and a child that dies in mid-line leaves
    // its final words there.
    return partialErrorLine_.empty() ? lastErrorLine_ : partialErrorLine_;
}

}  // namespace kolvar::app
