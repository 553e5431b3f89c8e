/*
 * Runs LocalServerProcess against real children: shell one-liners, sleep, echo and true play the
 * server by printing the ready line or by failing to. The first two tests cover the pure parts,
 * parsing that line and building the arguments. The rest follow a child from Start, or Spawn and
 * AwaitReady, through Poll, Suspended and Restart to Stop. Signals are sent straight to the pid,
 * and signal 0 then shows whether the child was reaped, so these tests need a POSIX system.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/LocalServerProcess.h"

namespace kolvar::app {
namespace {

using namespace std::chrono_literals;

TEST(AppLocalServerProcess, ReadyLine) {
    // A token is optional but must be non-empty hex when its key is present. The eight-digit case
    // shows that 32 digits are not required. Ports 0 and 70000 fall outside the valid range, and
    // the keys must come in the order game, http, control from the start of the line.
    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string line;
        bool ok;
        LocalServerPorts ports;
    } cases[] = {
        {"ready game=40001 http=40002 control=40003", true, {40001, 40002, 40003, ""}},
        {"ready game=1 http=2 control=3\r", true, {1, 2, 3, ""}},
        {"ready game=1 http=2 control=3 token=" + token, true, {1, 2, 3, token}},
        {"ready game=1 http=2 control=3 token=" + token + "\r", true, {1, 2, 3, token}},
        {"ready game=1 http=2 control=3 token=", false, {}},
        {"ready game=1 http=2 control=3 token=not-hex-not-hex-not-hex", false, {}},
        {"ready game=1 http=2 control=3 token=0a1b2c3d", true, {1, 2, 3, "0a1b2c3d"}},
        {"ready game=1 http=2 control=3 token=" + token + " extra", false, {}},
        {"ready game=0 http=2 control=3", false, {}},
        {"ready game=70000 http=2 control=3", false, {}},
        {"ready game=1 http=2", false, {}},
        {"ready http=2 game=1 control=3", false, {}},
        {"warning: something ready game=1 http=2 control=3", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        auto ports = LocalServerProcess::ParseReadyLine(c.line);
        // Fatal rather than EXPECT, because the lines below dereference the optional.
        ASSERT_EQ(ports.has_value(), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(ports->game, c.ports.game);
        EXPECT_EQ(ports->http, c.ports.http);
        EXPECT_EQ(ports->control, c.ports.control);
        EXPECT_EQ(ports->token, c.ports.token);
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
    // Compares the whole vector, so the order of the flags and each flag's place before its value
    // are checked too.
    EXPECT_EQ(args, expected);
}

TEST(AppLocalServerProcess, StartsReadsPortsAndStops) {
    LocalServerProcess p;
    // With exec, sleep takes over the shell's pid, so Stop signals the sleeping process itself.
    // Otherwise the shell could die and leave sleep running.
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "echo 'ready game=5 http=6 control=7'; exec sleep 30"}));
    EXPECT_TRUE(p.Running());
    EXPECT_EQ(p.Ports().http, 6);
    EXPECT_EQ(p.ConfigUrl(), "http://127.0.0.1:6/config.json");
    pid_t pid = p.Pid();
    p.Stop();
    EXPECT_FALSE(p.Running());
    EXPECT_FALSE(p.LastStopKilled());
    // Signal 0 delivers nothing and only asks whether the pid exists. A zombie still exists, so
    // this fails unless the child was waited for.
    EXPECT_NE(kill(pid, 0), 0);  // reaped, gone
}

TEST(AppLocalServerProcess, SilentChildIsStoppedAfterTheWait) {
    LocalServerProcess p;
    auto started = std::chrono::steady_clock::now();
    // sleep prints nothing, so Start can only run out its 300 ms and give up.
    EXPECT_FALSE(p.Start("/bin/sleep", {"30"}, 300ms));
    EXPECT_FALSE(p.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);  // bounded, not the child's 30 s
}

TEST(AppLocalServerProcess, FailedStartsSayWhy) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        // Each part must occur in Failure(). In the shell case the last stderr line and the exit
        // status form one part, so they must stand side by side.
        std::vector<std::string> cause;  // parts of Failure()
    } cases[] = {
        {"missing program", "/nonexistent/kolvar-server", {}, {"cannot run", "No such file"}},
        {"exits at once", "/bin/true", {}, {"exit status 0"}},
        {"prints something else", "/bin/echo", {"listening on 9933"}, {"listening on 9933"}},
        {"complains and exits",
         "/bin/sh",
         {"-c", "echo 'starting' >&2; echo 'state file /d/s.json is damaged' >&2; exit 1"},
         {"state file /d/s.json is damaged (exit status 1)"}},
        {"dies by a signal", "/bin/sh", {"-c", "kill -KILL $$"}, {"signal 9"}},
    };
    for (const auto& c : cases) {
        LocalServerProcess p;
        EXPECT_FALSE(p.Start(c.program, c.args, 5s)) << c.name;
        EXPECT_FALSE(p.Running()) << c.name;
        for (const auto& part : c.cause)
            EXPECT_NE(p.Failure().find(part), std::string::npos) << c.name << ": " << p.Failure();
    }
}

// Waits for the operating system, not for the code under test: bounded by the count.
bool PollUntilEnded(LocalServerProcess& p) {
    // Poll is what notices the end and reaps the child, so it sits in the loop condition. 1000
    // rounds of 5 ms give about five seconds, after which the result is false.
    for (int i = 0; i < 1000 && p.Poll(); ++i) std::this_thread::sleep_for(5ms);
    return !p.Running();
}

bool IsZombieOrGone(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain ")", so the last one is used.
    // In "123 (sleep) S 1" it is at index 10 and the state letter at 12. A vanished process gives
    // empty text, hence npos.
    const size_t close = text.rfind(')');
    return close == std::string::npos || text[close + 2] == 'Z';
}

TEST(AppLocalServerProcess, ChildThatDiesIsReapedAndStartsAgain) {
    LocalServerProcess p;
    const std::vector<std::string> args = {
        "-c", "echo 'ready game=5 http=6 control=7'; echo 'serving' >&2; exec sleep 30"};
    ASSERT_TRUE(p.Start("/bin/sh", args));
    EXPECT_TRUE(p.Poll());
    const pid_t first = p.Pid();
    kill(first, SIGKILL);
    ASSERT_TRUE(PollUntilEnded(p));
    EXPECT_NE(p.Failure().find("signal 9"), std::string::npos) << p.Failure();
    EXPECT_NE(kill(first, 0), 0);  // reaped: not even a zombie is left
    EXPECT_FALSE(p.Poll());        // reported once; nothing more to reap

    // Restart gets no arguments, so it must reuse those of Start, clear the old failure and read
    // the ports afresh.
    ASSERT_TRUE(p.Restart());
    EXPECT_TRUE(p.Running());
    EXPECT_NE(p.Pid(), first);
    EXPECT_TRUE(p.Failure().empty());
    EXPECT_EQ(p.Ports().http, 6);
}

TEST(AppLocalServerProcess, SuspendedChildIsSeenAndStopsWithoutKill) {
    LocalServerProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "echo 'ready game=5 http=6 control=7'; exec sleep 30"}));
    EXPECT_FALSE(p.Suspended());
    const pid_t pid = p.Pid();
    kill(pid, SIGSTOP);
    bool suspended = false;
    // The stop takes effect some time after kill returns, so the state is polled instead of read
    // once.
    for (int i = 0; i < 1000 && !suspended; ++i) {
        suspended = p.Suspended();
        if (!suspended) std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(suspended);
    // A stopped process leaves SIGTERM pending until it is continued. Without that, Stop would
    // wait out the 10 s and have to kill.
    p.Stop(10s);
    EXPECT_FALSE(p.LastStopKilled());  // continued, it took its SIGTERM
    EXPECT_TRUE(IsZombieOrGone(pid));
    EXPECT_NE(kill(pid, 0), 0);
}

TEST(AppLocalServerProcess, NothingToRestartOrAwaitWithoutAStart) {
    LocalServerProcess p;
    // No program is remembered and no child exists, so both calls must return false.
    EXPECT_FALSE(p.Restart());
    EXPECT_FALSE(p.AwaitReady(100ms));
    EXPECT_FALSE(p.Running());
}

TEST(AppLocalServerProcess, SpawnedChildIsAwaitedLater) {
    LocalServerProcess p;
    ASSERT_TRUE(p.Spawn("/bin/sh", {"-c", "echo 'ready game=5 http=6 control=7'; exec sleep 30"}));
    EXPECT_TRUE(p.Running());
    EXPECT_EQ(p.Ports().http, 0);  // not read yet
    ASSERT_TRUE(p.AwaitReady());
    EXPECT_EQ(p.Ports().http, 6);
}

TEST(AppLocalServerProcess, ChildIgnoringTermIsKilled) {
    LocalServerProcess p;
    // An ignored signal stays ignored across exec, so sleep inherits the trap. The trap is set
    // before the ready line is printed, so it is in force once Start returns.
    ASSERT_TRUE(p.Start("/bin/sh", {"-c",
                                    "trap '' TERM; echo 'ready game=1 http=2 control=3'; "
                                    "exec sleep 30"}));
    p.Stop(200ms);
    EXPECT_TRUE(p.LastStopKilled());
    EXPECT_FALSE(p.Running());
}

}  // namespace
}  // namespace kolvar::app
