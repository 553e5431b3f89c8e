#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "app/LocalServerProcess.h"

namespace kolvar::app {
namespace {

using namespace std::chrono_literals;

TEST(AppLocalServerProcess, ReadyLine) {
    struct Case {
        const char* line;
        bool ok;
        LocalServerPorts ports;
    } cases[] = {
        {"ready game=40001 http=40002 control=40003", true, {40001, 40002, 40003}},
        {"ready game=1 http=2 control=3\r", true, {1, 2, 3}},
        {"ready game=1 http=2 control=3 token=0a1b2c3d", true, {1, 2, 3}},
        {"ready game=1 http=2 control=3 token=", false, {}},
        {"ready game=0 http=2 control=3", false, {}},
        {"ready game=70000 http=2 control=3", false, {}},
        {"ready game=1 http=2", false, {}},
        {"ready http=2 game=1 control=3", false, {}},
        {"warning: something ready game=1 http=2 control=3", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        auto ports = LocalServerProcess::ParseReadyLine(c.line);
        ASSERT_EQ(ports.has_value(), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(ports->game, c.ports.game);
        EXPECT_EQ(ports->http, c.ports.http);
        EXPECT_EQ(ports->control, c.ports.control);
    }
}

TEST(AppLocalServerProcess, ArgumentsNameTheDataFolder) {
    auto args = LocalServerProcess::ServerArguments("/d");
    std::vector<std::string> expected = {"--game-port",
                                         "0",
                                         "--http-port",
                                         "0",
                                         "--control-port",
                                         "0",
                                         "--state",
                                         "/d/local-server.json",
                                         "--receipt-key-file",
                                         "/d/receipt.key"};
    EXPECT_EQ(args, expected);
}

TEST(AppLocalServerProcess, StartsReadsPortsAndStops) {
    LocalServerProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "echo 'ready game=5 http=6 control=7'; exec sleep 30"}));
    EXPECT_TRUE(p.Running());
    EXPECT_EQ(p.Ports().http, 6);
    EXPECT_EQ(p.ConfigUrl(), "http://127.0.0.1:6/config.json");
    pid_t pid = p.Pid();
    p.Stop();
    EXPECT_FALSE(p.Running());
    EXPECT_FALSE(p.LastStopKilled());
    EXPECT_NE(kill(pid, 0), 0);  // reaped, gone
}

TEST(AppLocalServerProcess, SilentChildIsStoppedAfterTheWait) {
    LocalServerProcess p;
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.Start("/bin/sleep", {"30"}, 300ms));
    EXPECT_FALSE(p.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);  // bounded, not the child's 30 s
}

TEST(AppLocalServerProcess, FailedStarts) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
    } cases[] = {
        {"missing program", "/nonexistent/kolvar-server", {}},
        {"exits at once", "/bin/true", {}},
        {"prints something else", "/bin/echo", {"listening on 9933"}},
    };
    for (const auto& c : cases) {
        LocalServerProcess p;
        EXPECT_FALSE(p.Start(c.program, c.args, 2s)) << c.name;
        EXPECT_FALSE(p.Running()) << c.name;
    }
}

TEST(AppLocalServerProcess, ChildIgnoringTermIsKilled) {
    LocalServerProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c",
                                    "trap '' TERM; echo 'ready game=1 http=2 control=3'; "
                                    "exec sleep 30"}));
    p.Stop(200ms);
    EXPECT_TRUE(p.LastStopKilled());
    EXPECT_FALSE(p.Running());
}

}  // namespace
}  // namespace kolvar::app
