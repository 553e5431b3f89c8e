// The executable end to end: from an empty data folder it starts the local game server child,
// loads the configuration from it, connects, signs in as a new guest and exits 0 at the home
// screen; a second run in the same folder signs in again by itself with the stored road.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kolvar::app::testing {
namespace {

struct RunResult {
    bool finished = false;  // false: stopped at the time limit
    int exitCode = -1;
    std::string out, err;
};

// What a test does to the running client as its standard output grows.
using Watcher = std::function<void(pid_t client, const std::string& out)>;

// Reads both outputs until the child exits or the limit passes (then kills it).
RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds limit,
                    const Watcher& watch = {}) {
    RunResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    std::vector<char*> argv;
    static std::string program = KOLVAR_CLIENT_BIN;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
            if (i == 0 && n > 0 && watch) watch(pid, result.out);
        }
    }
    int status = 0;
    if (outOpen || errOpen) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        waitpid(pid, &status, 0);
        result.finished = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return result;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolvar-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    RunResult Run(const Watcher& watch = {}) {
        return RunClient({"--headless", "--exit-after-home", "--data-dir", dataDir.string(),
                          "--resources", KOLVAR_CLIENT_RESOURCES},
                         std::chrono::seconds(120), watch);
    }
    static mode_t ModeOf(const std::filesystem::path& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        return info.st_mode & 0777;
    }
    // The client's children (its local server).
    static std::vector<pid_t> Children(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
        std::vector<pid_t> children;
        for (pid_t child; in >> child;) children.push_back(child);
        return children;
    }
    static char StateOf(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        return close == std::string::npos || close + 2 >= text.size() ? '-' : text[close + 2];
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dataDir;
};

TEST_F(HeadlessRunTest, NewGuestReachesHomeThenSignsInAgainWithTheStoredRoad) {
    auto first = Run();
    ASSERT_TRUE(first.finished) << "no exit within the limit\n" << first.out << first.err;
    EXPECT_EQ(first.exitCode, 0) << first.err;
    for (const char* line : {"view SplashView\n", "view LoginView\n", "view HomeView\n"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << " missing from\n"
                                                           << first.out;
    EXPECT_LT(first.out.find("view SplashView"), first.out.find("view LoginView"));
    EXPECT_LT(first.out.find("view LoginView"), first.out.find("view HomeView"));
    EXPECT_EQ(Count(first.err, "new guest account"), 1u) << first.err;
    EXPECT_EQ(Count(first.err, "signing in as a guest"), 1u);
    // Each picture shows its own screen: the splash's is taken before the splash goes, even when
    // the sign-in screen follows within the picture's delay.
    const std::string splash = ReadFile(dataDir / "screenshots" / "001-SplashView.png");
    const std::string signin = ReadFile(dataDir / "screenshots" / "002-LoginView.png");
    EXPECT_FALSE(splash.empty());
    EXPECT_FALSE(signin.empty());
    EXPECT_NE(splash, signin);
    bool homePicture = false;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "screenshots"))
        homePicture = homePicture || entry.path().filename().string().ends_with("-HomeView.png");
    EXPECT_TRUE(homePicture);
    EXPECT_TRUE(std::filesystem::exists(dataDir / "local-server.json"));
    // Everything written into the data folder is private to the user.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir))
        EXPECT_EQ(ModeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();

    // Same folder: the stored guest road signs in by itself, as the same account.
    auto second = Run();
    ASSERT_TRUE(second.finished) << "no exit within the limit\n" << second.out << second.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("view HomeView\n"), std::string::npos) << second.out;
    EXPECT_EQ(Count(second.err, "new guest account"), 0u) << second.err;
    EXPECT_EQ(Count(second.err, "signing in as a guest"), 0u);
    EXPECT_EQ(Count(second.err, "signed in as"), 1u) << second.err;
}

TEST_F(HeadlessRunTest, HelpAndUnknownOptions) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* out;
    } cases[] = {
        {{"--help"}, 0, "usage: kolvar"},
        {{"--bogus"}, 2, ""},
        {{"--data-dir"}, 2, ""},
    };
    for (const auto& c : cases) {
        auto run = RunClient(c.args, std::chrono::seconds(30));
        ASSERT_TRUE(run.finished) << c.args[0];
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        if (c.exitCode != 0) {
            EXPECT_NE(run.err.find("usage: kolvar"), std::string::npos) << run.err;
        }
    }
}

// A damaged state file keeps the local server from starting: the run ends with the cause (and
// the screen says it), at once rather than waiting at the connection problem screen. Loose modes
// found at start are narrowed.
TEST_F(HeadlessRunTest, LocalServerThatCannotStartEndsTheRunWithItsCause) {
    std::ofstream(dataDir / "local-server.json") << "{ not json";
    ::chmod((dataDir / "local-server.json").c_str(), 0666);
    auto run = Run();
    ASSERT_TRUE(run.finished) << "no exit within the limit\n" << run.out << run.err;
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.out.find("view MaintenanceView\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("view LoginView"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("kolvar: the local game server cannot start: kolvar-server: state file"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("is damaged (exit status 1)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("narrowed from 0666 to 0600"), std::string::npos) << run.err;
    EXPECT_EQ(ModeOf(dataDir / "local-server.json"), 0600u);
    bool picture = false;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "screenshots"))
        picture = picture || entry.path().filename().string().ends_with("-MaintenanceView.png");
    EXPECT_TRUE(picture);
}

// The local server killed while the client signs in: the dead child is reaped (no zombie once
// the connection problem shows), the retry starts a new one and the run reaches home.
TEST_F(HeadlessRunTest, KilledLocalServerIsReapedAndTheRetryStartsItAgain) {
    pid_t killed = 0;
    char stateAtProblem = '?';
    auto run = Run([&](pid_t client, const std::string& out) {
        if (!killed && out.find("view SplashView\n") != std::string::npos) {
            const auto children = Children(client);
            if (children.empty()) return;
            killed = children.front();
            kill(killed, SIGKILL);
        }
        if (killed && stateAtProblem == '?' &&
            out.find("view MaintenanceView\n") != std::string::npos)
            stateAtProblem = StateOf(killed);
    });
    ASSERT_TRUE(run.finished) << "no exit within the limit\n" << run.out << run.err;
    ASSERT_NE(killed, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("view MaintenanceView\n"), std::string::npos) << run.out;
    EXPECT_LT(run.out.find("view MaintenanceView"), run.out.rfind("view HomeView")) << run.out;
    EXPECT_NE(stateAtProblem, 'Z');  // reaped, not left a zombie
    EXPECT_NE(run.err.find("ended by signal 9"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("local game server started again"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kolvar::app::testing
