// The executable end to end: from an empty data folder it starts the local game server child,
// loads the configuration from it, connects, signs in as a new guest and exits 0 at the home
// screen; a second run in the same folder signs in again by itself with the stored road.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kolvar::app::testing {
namespace {

struct RunResult {
    bool finished = false;  // false: stopped at the time limit
    int exitCode = -1;
    std::string out, err;
};

// Reads both outputs until the child exits or the limit passes (then kills it).
RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds limit) {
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
    RunResult Run() {
        return RunClient({"--headless", "--exit-after-home", "--data-dir", dataDir.string(),
                          "--resources", KOLVAR_CLIENT_RESOURCES},
                         std::chrono::seconds(120));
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

    // Same folder: the stored guest road signs in by itself, as the same account.
    auto second = Run();
    ASSERT_TRUE(second.finished) << "no exit within the limit\n" << second.out << second.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("view HomeView\n"), std::string::npos) << second.out;
    EXPECT_EQ(Count(second.err, "new guest account"), 0u) << second.err;
    EXPECT_EQ(Count(second.err, "signing in as a guest"), 0u);
    EXPECT_EQ(Count(second.err, "signed in as"), 1u) << second.err;
}

}  // namespace
}  // namespace kolvar::app::testing
