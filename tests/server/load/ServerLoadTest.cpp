// Load and hostile traffic against the local server over loopback only, with bounded counts and
// bounded waits: a crowded lobby, strangers flooding before they sign in, slow HTTP clients, a
// process that runs out of file descriptors, and a stop in the middle of it all. Figures (ping
// times, sign-in times) are printed for the record, never asserted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"
#include "support/Requests.h"
#include "support/TestPeer.h"

namespace kolvar::server::testing {
namespace {

using gameserver::Envelope;
using gameserver::SFSObject;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A packet of many values, the kind a stranger sends before the handshake.
Envelope Wide(size_t keys) {
    Envelope e = Extension("$X");
    auto p = SFSObject::NewInstance();
    for (size_t i = 0; i < keys; ++i) p->PutNull(std::to_string(i));
    e.params->PutSFSObject("p", p);
    return e;
}

// Signs in guests through the zone's login, without sockets: sessions the zone serves like any
// other, whose answers go nowhere. Numbered far above the socket sessions. Returns the time taken.
double SignInSocketlessGuests(GameServer& server, size_t count, SessionId first) {
    const auto start = Clock::now();
    server.Run([&](Zone& zone) {
        auto handshake = SFSObject::NewInstance();
        handshake->PutUtfString("api", "1.8.6");
        for (size_t i = 0; i < count; ++i) {
            const SessionId session = first + i;
            zone.Connected(session, "127.0.0.1");
            zone.Received(session, System(Action::kHandshake, handshake));
            zone.Received(session, GuestLogin());
        }
        return 0;
    });
    return MsSince(start);
}

// The state many sign-ins leave behind (an account, a user in the lobby), made directly so a
// crowd of ten thousand takes a moment to build.
void AddSignedInGuests(GameServer& server, size_t count, SessionId first) {
    server.Run([&](Zone& zone) {
        Room& lobby = zone.Lobby();
        for (size_t i = 0; i < count; ++i) {
            Account a;
            a.isGuest = true;
            a.privilege = kPrivilegeGuest;
            a.screenName = zone.Accounts().NewGuestScreenName(zone.Rng());
            Account& account = zone.AddAccount(std::move(a));
            const SessionId session = first + i;
            zone.Connected(session, "127.0.0.1");
            zone.FindSession(session)->userId = account.id;
            User user;
            user.id = account.id;
            user.name = account.userName;
            user.session = session;
            user.privilege = account.privilege;
            User& u = zone.AddUser(std::move(user));
            lobby.occupants.push_back({u.id, 0});
            u.rooms.push_back(lobby.id);
        }
        return 0;
    });
}

TEST(ServerLoad, ANewClientSignsInAndReachesHomeAmongTenThousandGuests) {
    base::LogCapture quiet;
    base::Log::SetMinimumLevel(base::LogLevel::Warning);
    auto options = ServerOptions::ForTests();
    options.controlEnabled = false;
    options.httpEnabled = false;
    options.logLevel = base::LogLevel::Warning;
    GameServer server(options);
    ASSERT_EQ(server.Start(), "");
    server.Run([](Zone& zone) {
        InstallLobbyExtensions(zone);
        return 0;
    });

    // Sign-ins cost the same with ten thousand signed in as with none.
    constexpr size_t kSample = 200;
    const double empty = SignInSocketlessGuests(server, kSample, 50'000'000);
    AddSignedInGuests(server, 10000 - 2 * kSample, 60'000'000);
    const double crowded = SignInSocketlessGuests(server, kSample, 70'000'000);
    const size_t signedIn = server.Run([](Zone& zone) { return zone.Users().size(); });
    ASSERT_EQ(signedIn, 10000u);

    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server.GamePort()));
    const auto start = Clock::now();
    auto reply = peer.LoginNewGuest();
    ASSERT_NE(reply, nullptr) << "the login reply decodes within the client's limits";
    EXPECT_FALSE(reply->ContainsKey("ec"));
    auto join = peer.NextSystem(Action::kJoinRoom);
    ASSERT_NE(join, nullptr) << "the lobby's join reply decodes within the client's limits";
    EXPECT_EQ(join->GetSFSArray("r")->GetUtfString(1), "lobby");
    EXPECT_EQ(join->GetSFSArray("ul")->Size(), 1u) << "the lobby lists only the joiner";
    // The first request of the home screen is answered.
    peer.Send(Extension("$GL"));
    EXPECT_NE(peer.NextExtension("$GL"), nullptr);
    const double homeMs = MsSince(start);
    // A ping among them.
    const auto pingStart = Clock::now();
    peer.Send(System(Action::kPingPong));
    EXPECT_NE(peer.NextSystem(Action::kPingPong), nullptr);
    std::printf(
        "[figures] %zu guest sign-ins: %.0f ms among none, %.0f ms among 10k (ratio %.2f)\n",
        kSample, empty, crowded, crowded / empty);
    std::printf("[figures] new client login to $GL answer at 10k: %.1f ms, ping %.2f ms\n", homeMs,
                MsSince(pingStart));
    server.Stop();
}

TEST(ServerLoad, StrangersFloodingBeforeSigningInDoNotStallTheOthers) {
    base::LogCapture quiet;
    auto options = ServerOptions::ForTests();
    options.controlEnabled = false;
    options.httpEnabled = false;
    options.logLevel = base::LogLevel::Error;
    GameServer server(options);
    ASSERT_EQ(server.Start(), "");
    TestPeer member;
    ASSERT_TRUE(member.Connect(server.GamePort()));
    ASSERT_NE(member.LoginNewGuest(), nullptr);

    // 60 strangers, each sending 45 packets of 8,000 keys before any handshake.
    const Envelope wide = Wide(8000);
    auto encoded = gameserver::PacketEncoder::Encode(wide);
    ASSERT_TRUE(encoded);
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < 45; ++i)
        burst.insert(burst.end(), encoded.value.begin(), encoded.value.end());
    std::atomic<int> closed{0};
    std::vector<std::thread> strangers;
    for (int s = 0; s < 60; ++s)
        strangers.emplace_back([&] {
            TestPeer stranger;
            if (!stranger.Connect(server.GamePort())) return;
            stranger.SendRaw(burst);
            if (stranger.WaitClosed(std::chrono::seconds(10))) ++closed;
        });

    // Meanwhile the signed-in client pings and a newcomer signs in.
    double worstPing = 0;
    for (int i = 0; i < 40; ++i) {
        const auto start = Clock::now();
        member.Send(System(Action::kPingPong));
        ASSERT_NE(member.NextSystem(Action::kPingPong), nullptr);
        worstPing = std::max(worstPing, MsSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    TestPeer newcomer;
    ASSERT_TRUE(newcomer.Connect(server.GamePort()));
    const auto start = Clock::now();
    EXPECT_NE(newcomer.LoginNewGuest(), nullptr);
    const double newcomerMs = MsSince(start);
    for (auto& t : strangers) t.join();
    EXPECT_EQ(closed.load(), 60) << "every stranger past its budget is cut off";
    std::printf(
        "[figures] flood of 60x45 wide packets: worst ping %.1f ms, newcomer login %.1f ms\n",
        worstPing, newcomerMs);
    server.Stop();
}

TEST(ServerLoad, SlowHttpClientsLeaveTheConfigurationAnswering) {
    auto options = ServerOptions::ForTests();
    options.controlEnabled = false;
    options.logLevel = base::LogLevel::Error;
    GameServer server(options);
    ASSERT_EQ(server.Start(), "");
    // More slow clients than workers, each sending one header byte every 3 s (slower than the
    // read time-out, much faster than the old one).
    constexpr int kSlow = 80;
    std::atomic<bool> done{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < kSlow; ++i)
        slow.emplace_back([&] {
            asio::io_context io;
            asio::ip::tcp::socket socket(io);
            asio::error_code ec;
            socket.connect({asio::ip::make_address("127.0.0.1"), server.HttpPort()}, ec);
            const std::string request = "GET /config.json HTTP/1.1\r\n";
            for (size_t at = 0; !ec && !done && at < request.size(); ++at) {
                asio::write(socket, asio::buffer(&request[at], 1), ec);
                for (int t = 0; t < 30 && !done; ++t)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client http("127.0.0.1", server.HttpPort());
    http.set_read_timeout(8, 0);
    http.set_connection_timeout(8, 0);
    const auto start = Clock::now();
    auto reply = http.Get("/config.json");
    const double ms = MsSince(start);
    done = true;
    for (auto& t : slow) t.join();
    ASSERT_TRUE(reply) << "the configuration did not answer beside " << kSlow << " slow clients";
    EXPECT_EQ(reply->status, 200);
    std::printf("[figures] /config.json beside %d slow clients: %.0f ms\n", kSlow, ms);
    server.Stop();
}

// ---- the program itself --------------------------------------------------------------------

struct ServerProcess {
    pid_t pid = -1;
    int out = -1;
    std::uint16_t game = 0, control = 0;
    std::string token;

    // Starts kolvar-server with at most maxFiles descriptors (0: the default).
    bool Start(rlim_t maxFiles = 0) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            if (maxFiles > 0) {
                rlimit limit{maxFiles, maxFiles};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            const char* args[] = {
                KOLVAR_SERVER_EXE, "--game-port", "0",           "--http-port", "0",
                "--control-port",  "0",           "--log-level", "error",       nullptr};
            execv(args[0], const_cast<char**>(args));
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        std::string line;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        char c = 0;
        while (Clock::now() < deadline) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            if (read(out, &c, 1) != 1 || c == '\n') break;
            line.push_back(c);
        }
        std::smatch m;
        if (!std::regex_match(line, m,
                              std::regex(R"(ready game=(\d+) http=\d+ control=(\d+) token=(\w+))")))
            return false;
        game = static_cast<std::uint16_t>(std::stoi(m[1]));
        control = static_cast<std::uint16_t>(std::stoi(m[2]));
        token = m[3];
        return true;
    }
    // True when the program ended within the wait; its exit status in status.
    bool WaitEnd(std::chrono::milliseconds wait, int& status) {
        const auto deadline = Clock::now() + wait;
        while (Clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    ~ServerProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// The control port's answer to one request after the greeting, or nothing.
std::optional<Json> AskControl(std::uint16_t port, const std::string& token) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return std::nullopt;
    const std::string line =
        Json{{"token", token}, {"op", "read"}, {"id", 1}, {"what", "ports"}}.dump() + "\n";
    asio::write(socket, asio::buffer(line), ec);
    asio::streambuf input;
    std::thread guard([&] {
        for (int i = 0; i < 50 && socket.is_open(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    asio::read_until(socket, input, '\n', ec);
    socket.close();
    guard.join();
    if (ec) return std::nullopt;
    std::istream in(&input);
    std::string answer;
    std::getline(in, answer);
    return Json::parse(answer, nullptr, false);
}

TEST(ServerLoad, PortsAcceptAgainAfterTheProcessRanOutOfDescriptors) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    // The sanitizers check a call on a polymorphic object through a descriptor of their own and
    // report a false type error when none is free; this runs in the release build.
    GTEST_SKIP() << "needs a build without sanitizers";
#endif
    ServerProcess server;
    ASSERT_TRUE(server.Start(64));
    {
        // Far more connections than the server has descriptors for.
        std::vector<std::unique_ptr<TestPeer>> crowd;
        for (int i = 0; i < 150; ++i) {
            auto peer = std::make_unique<TestPeer>();
            if (peer->Connect(server.game)) crowd.push_back(std::move(peer));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The crowd has gone; the server closes its side, and both ports accept again.
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        TestPeer peer;
        answered = peer.Connect(server.game) && !peer.Handshake().empty();
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(answered) << "the game port stopped accepting";
    auto ports = AskControl(server.control, server.token);
    ASSERT_TRUE(ports) << "the control port stopped accepting";
    EXPECT_EQ((*ports)["ok"], true);
    kill(server.pid, SIGTERM);
    int status = 0;
    EXPECT_TRUE(server.WaitEnd(std::chrono::seconds(10), status));
}

TEST(ServerLoad, SigtermEndsTheProgramAtOnceWhileItIsBusy) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    // Busy: signed-in clients at their request limit and strangers at their budget, all the time.
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 20; ++i)
        load.emplace_back([&] {
            while (!stop) {
                TestPeer peer;
                if (!peer.Connect(server.game)) return;
                if (!peer.LoginNewGuest()) continue;
                for (int n = 0; n < 45 && !stop; ++n) peer.Send(Extension("$GL"));
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto start = Clock::now();
    kill(server.pid, SIGTERM);
    int status = 0;
    const bool ended = server.WaitEnd(std::chrono::seconds(10), status);
    const double ms = MsSince(start);
    stop = true;
    for (auto& t : load) t.join();
    ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::printf("[figures] SIGTERM under load: ended after %.0f ms\n", ms);
}

}  // namespace
}  // namespace kolvar::server::testing
