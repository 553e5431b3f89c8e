// kolvar-server as a program: the ready line comes first, SIGTERM ends it cleanly, and it ends
// when its parent dies.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

namespace {

// Runs the real server binary as a child process and observes it from outside, through pipes, a
// socket, signals and its exit status. A typical test spawns the server, closes its own copy of
// the pipe's write end, reads the output, stops the server and collects it with waitpid. End of
// stream on the pipe is the sign that the server is gone, which holds only once no other process
// has the write end open. Each polling loop gives up after this many milliseconds, so a hung
// server fails a check there instead of blocking the read.
constexpr int kWaitMs = 10000;

// Starts the server with stdout, and optionally stderr, redirected to the given descriptors, and
// returns the child's pid for the caller to signal and wait for. Ports of 0 leave the choice to
// the system, so runs do not collide. Extra arguments follow the standard ones.
pid_t Spawn(int stdoutFd, const std::vector<std::string>& extra = {}, int stderrFd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(stdoutFd, 1);
        if (stderrFd >= 0) dup2(stderrFd, 2);
        std::vector<std::string> args = {
            KOLVAR_SERVER_EXE, "--game-port", "0",           "--http-port", "0",
            "--control-port",  "0",           "--log-level", "warning"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers refer into args, so args must not change from here on. execv also needs the
        // closing null.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit keeps the child from running the exit handlers and
        // flushing the buffers it copied from the test program.
        _exit(127);
    }
    return pid;
}

// Reads until a newline or the end of the stream, bounded.
std::string ReadLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // The short poll returns regularly, so the deadline is checked even if nothing arrives.
        if (poll(&p, 1, 100) <= 0) continue;
        // Reading one byte at a time leaves whatever follows the newline in the pipe for later
        // readers. The newline itself is not returned.
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    return line;
}

// True when every writer of the pipe has gone (the server ended), bounded.
bool WaitForEnd(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        // Remaining output is read and thrown away; only a read of zero bytes means end of stream.
        if (read(fd, buffer, sizeof buffer) == 0) return true;
    }
    return false;
}

TEST(ServerProcess, PrintsTheReadyLineFirstAndStopsOnSigterm) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = Spawn(fds[1]);
    // If this copy stayed open, the pipe would never reach its end and WaitForEnd would time out.
    close(fds[1]);
    const std::string line = ReadLine(fds[0]);
    // The server was asked for port 0, but the pattern rejects a leading zero: the ports actually
    // bound must be printed.
    EXPECT_TRUE(std::regex_match(
        line, std::regex("ready game=[1-9][0-9]* http=[1-9][0-9]* control=[1-9][0-9]* "
                         "token=[0-9a-f]{32}")))
        << line;
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForEnd(fds[0]));
    int status = 0;
    waitpid(pid, &status, 0);
    // A process killed by the signal would not count as exited, so this shows that the server
    // handled SIGTERM itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(fds[0]);
}

TEST(ServerProcess, EndsWhenItsParentDies) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The process in between becomes the server's parent, so it can die while the test lives on.
    const pid_t middle = fork();
    if (middle == 0) {
        Spawn(fds[1]);
        // Wait for the ready line so the server is surely up, then die.
        ReadLine(fds[0]);
        // Leaves at once, so the forked copy of the test program does not go on to run tests.
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    // Once the middle process is gone, its write end is closed too, and only the server can still
    // hold the pipe open.
    waitpid(middle, &status, 0);
    // The server is a grandchild, which waitpid cannot collect here, so the end of the pipe stands
    // in for its exit.
    EXPECT_TRUE(WaitForEnd(fds[0])) << "the orphaned server kept running";
    close(fds[0]);
}

TEST(ServerProcess, WarnsThatSignInsCrossTheSocketUnencryptedWhenBoundExplicitly) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    // This is the default address, so the warning must follow from the option being given and not
    // from the address.
    const pid_t pid = Spawn(out[1], {"--bind", "127.0.0.1"}, err[1]);
    close(out[1]);
    close(err[1]);
    const std::string ready = ReadLine(out[0]);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(ready.rfind("ready game=", 0), 0u) << ready;
    const std::string warning = ReadLine(err[0]);
    EXPECT_NE(warning.find("unencrypted"), std::string::npos) << warning;
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForEnd(out[0]));
    waitpid(pid, nullptr, 0);
    close(out[0]);
    close(err[0]);
}

// The whole standard output of a run that ends by itself, bounded.
std::string ReadAll(int fd) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        // Unlike ReadLine this takes whole chunks, since everything up to the end of the stream is
        // wanted.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

TEST(ServerProcess, HelpPrintsTheUsageAndBadOptionsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usageOnStdout;
    };
    const Case cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"--no-such-option"}, 2, false},
        {{"--clock", "sideways"}, 2, false},
        {{"--game-port", "70000"}, 2, false},
    };
    for (const auto& c : cases) {
        int out[2], err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        // The case's arguments come after valid standard ones, so a second --game-port of 70000
        // must still be refused.
        const pid_t pid = Spawn(out[1], c.args, err[1]);
        close(out[1]);
        close(err[1]);
        const std::string printed = ReadAll(out[0]);
        const std::string complaint = ReadAll(err[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << c.args[0];
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args[0];
        // Comparing the two booleans checks both directions: help prints the usage on stdout, and
        // a bad option must not.
        EXPECT_EQ(printed.rfind("usage: kolvar-server", 0) == 0, c.usageOnStdout)
            << c.args[0] << ": " << printed;
        if (c.status != 0) {
            // For bad options the usage goes to stderr instead.
            EXPECT_NE(complaint.find("usage:"), std::string::npos) << c.args[0];
        }
        close(out[0]);
        close(err[0]);
    }
}

// An idle configuration connection, kept alive, would hold the exit for the keep-alive time-out:
// the HTTP side answers one request per connection and closes it.
TEST(ServerProcess, ClosesTheConfigurationConnectionSoSigtermEndsItAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = Spawn(fds[1]);
    close(fds[1]);
    std::smatch match;
    // The match keeps iterators into this string, so it has to be a named variable that outlives
    // the use of match[1].
    const std::string line = ReadLine(fds[0]);
    ASSERT_TRUE(std::regex_search(line, match, std::regex("http=([0-9]+)"))) << line;
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(match[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The client asks for keep-alive, so a closed connection can only be the server's own
    // decision.
    const std::string request =
        "GET /config.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
    ASSERT_EQ(write(socketFd, request.data(), request.size()),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    char buffer[4096];
    // The answer may arrive in pieces, so reading goes on until the server closes the connection
    // or the time is up.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        pollfd p{socketFd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(socketFd, buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            answer.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_TRUE(ended) << "the server closed the connection after its answer";
    close(socketFd);
    // The signal comes after the connection has ended, so no open client should delay the exit.
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForEnd(fds[0]));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(fds[0]);
}

}  // namespace
