// Hostile input over real loopback sockets: what a stranger can send to the control port, the
// game port before signing in, and the HTTP side, and what the server does about it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "server/ControlChannel.h"
#include "server/GameServer.h"
#include "support/ControlClient.h"
#include "support/TestPeer.h"

namespace kolvar::server::testing {
namespace {

using gameserver::Envelope;
using gameserver::SFSObject;

// Sends malformed, oversized and unauthenticated input to the control, game and HTTP ports and
// checks that the server refuses it and keeps serving. Every test starts its own server, most of
// them through StartServer, so limits and clocks changed in one do not reach another. Most tests
// walk a table of inputs with the expected outcome and then make an ordinary request to show that
// the service goes on. StartServer reports a failed start without aborting, so the caller still
// receives the object.
std::unique_ptr<GameServer> StartServer(ServerOptions options = ServerOptions::ForTests()) {
    auto server = std::make_unique<GameServer>(options);
    EXPECT_EQ(server->Start(), "");
    return server;
}

Envelope Ping() {
    // Serves two purposes below: many of them use up the packet budget, and a single one checks
    // that a session is still answered.
    return System(Action::kPingPong);
}

TEST(HostileControl, AFirstLineWithoutTheTokenClosesTheConnectionUnanswered) {
    base::LogCapture logs;
    auto server = StartServer();
    const std::string token = server->ControlToken();
    // The near misses matter most here: a token of the wrong type, one cut to its first 31
    // characters, and the right token placed inside an array instead of the top-level object.
    const std::string cases[] = {
        "GET /?x=1 HTTP/1.1",
        "POST / HTTP/1.1",
        R"({"op": "read", "id": 1, "what": "ports"})",
        R"({"op": "read", "id": 1, "token": "00112233445566778899aabbccddeeff"})",
        R"({"op": "read", "id": 1, "token": 5})",
        R"({"op": "read", "id": 1, "token": ")" + token.substr(0, 31) + R"("})",
        R"([{"token": ")" + token + R"("}])",
        "",
    };
    for (const auto& line : cases) {
        // The constructor without a token sends nothing by itself, so the line from the table
        // really is the first one on the connection.
        ControlClient client(server->ControlPort());
        client.Send(line);
        // No value means that the connection ended without a line, so not even an error text is
        // sent back.
        EXPECT_EQ(client.Next(), std::nullopt) << line;
    }
    // The first line may carry a request along with the token; later lines need no token.
    ControlClient client(server->ControlPort());
    client.Send(R"({"op": "read", "id": 1, "what": "ports", "token": ")" + token + R"("})");
    auto first = client.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["ok"], true);
    // Once the first line has been accepted, the connection stays authenticated and this request
    // needs no token.
    client.Send(R"({"op": "read", "id": 2, "what": "ports"})");
    auto second = client.Next();
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["id"], 2);
    EXPECT_EQ((*second)["ok"], true);
}

TEST(HostileControl, AWebPagesRequestWithABodyRunsNothing) {
    auto server = StartServer();
    // What a page's fetch to the loopback port sends: a request line, headers, then the body.
    httplib::Client web("127.0.0.1", server->ControlPort());
    // Keeps the post from waiting long should the control port leave it unanswered.
    web.set_read_timeout(2, 0);
    // The body starts with a line break so that the command stands on a line of its own, as a
    // control request would. The result of the post is ignored, because what counts is whether the
    // command took effect.
    web.Post("/", "\n{\"op\": \"set_http_mode\", \"id\": 1, \"mode\": \"maintenance\"}\n",
             "text/plain");
    httplib::Client http("127.0.0.1", server->HttpPort());
    auto config = http.Get("/config.json");
    ASSERT_TRUE(config);
    // Had the command run, the server would be in maintenance mode and this would read true.
    EXPECT_EQ(Json::parse(config->body)["maintenance_active_android"], false);
}

TEST(HostileControl, DeepNestingIsRefusedAndTheServerGoesOn) {
    auto server = StartServer();
    ControlClient client(server->ControlPort());
    // The token goes first on a line of its own, which leaves the test lines below free to hold
    // nothing but the nesting.
    client.Send(Json{{"token", server->ControlToken()}}.dump());
    // Wraps the digit 1 in depth pairs of brackets: nested(2, "[", "]") gives [[1]].
    auto nested = [](size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += open;
        text += "1";
        for (size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case {
        std::string line;
        bool refusedForDepth;
    };
    const size_t limit = ControlChannel::kMaxDepth;
    // The request object itself counts as one level. With the limit L, nested(L) makes L + 1
    // levels and is refused, while nested(L - 1) makes exactly L and passes.
    const Case cases[] = {
        // 10,000 deep, about 20 KB: a recursive copy of it ran the loop thread out of stack.
        {R"({"op": "read", "id": )" + nested(10000, "[", "]") + "}", true},
        {R"({"op": "read", "id": 2, "x": )" + nested(10000, "{\"a\":", "}") + "}", true},
        {R"({"op": "read", "id": 3, "x": )" + nested(limit, "[", "]") + "}", true},
        {R"({"op": "read", "id": 4, "x": )" + nested(limit - 1, "[", "]") + "}", false},
        // Brackets inside strings are text, not nesting.
        {R"({"op": "read", "id": 5, "x": ")" + std::string(5000, '[') + R"("})", false},
    };
    for (const auto& c : cases) {
        client.Send(c.line);
        auto answer = client.Next();
        ASSERT_TRUE(answer) << c.line.substr(0, 40);
        // The value lookup yields an empty text when there is no error. Some rows may fail for
        // other reasons, such as a read that does not say what to read, so just the word "nested"
        // decides.
        const std::string error = answer->value("error", "");
        EXPECT_EQ(error.find("nested") != std::string::npos, c.refusedForDepth)
            << c.line.substr(0, 40) << " -> " << answer->dump();
    }
    client.Send(R"({"op": "read", "id": 9, "what": "ports"})");
    auto ports = client.Next();
    ASSERT_TRUE(ports);
    EXPECT_EQ((*ports)["ok"], true);
}

TEST(HostileControl, TimesOutsideTheClockRangeAreRefused) {
    auto server = StartServer();
    struct Case {
        Json request;
        bool ok;
    };
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The clock is made manual first, since the advance rows depend on it. Half of the maximum
    // still fits a 64-bit integer, so its refusal has to come from a range check and not from
    // parsing.
    const Case cases[] = {
        {{{"op", "clock_manual"}}, true},
        {{{"op", "advance_clock"}, {"ms", max}}, false},
        {{{"op", "advance_clock"}, {"ms", max / 2}}, false},
        {{{"op", "advance_clock"}, {"ms", 86400000}}, true},
        {{{"op", "set_date"}, {"unix", max}}, false},
        {{{"op", "set_date"}, {"unix", min}}, false},
        {{{"op", "set_date"}, {"unix", 253402300800}}, false},
        {{{"op", "set_date"}, {"unix", 1700000000}}, true},
        {{{"op", "set_fault"}, {"fault", "delay"}, {"commands", {"$GL"}}, {"ms", max}}, false},
        {{{"op", "set_fault"}, {"fault", "delay"}, {"commands", {"$GL"}}, {"ms", -1}}, false},
        {{{"op", "set_fault"}, {"fault", "delay"}, {"commands", {"$GL"}}, {"ms", 1000}}, true},
    };
    for (const auto& c : cases) {
        // Execute takes the parsed request directly, so these rows test the limits without the
        // control connection in between.
        Json answer = server->Execute(c.request);
        EXPECT_EQ(answer["ok"], c.ok) << c.request.dump() << " -> " << answer.dump();
    }
    // Many of the largest allowed steps still never overflow the clock.
    for (int i = 0; i < 2000; ++i) {
        // Steps go on until the first refusal, with 2000 as a bound so that a clock without a
        // limit cannot keep the loop running.
        Json answer = server->AdvanceClock(Json{{"ms", 3155760000000}});
        if (answer["ok"] != true) break;
    }
    // A refused step must leave the clock where it was, so the same step is refused again, while
    // setting an ordinary date still works.
    EXPECT_EQ(server->AdvanceClock(Json{{"ms", 3155760000000}})["ok"], false);
    EXPECT_EQ(server->SetDate(Json{{"unix", 1700000000}})["ok"], true);
}

// A packet of its values before the handshake: the kind that made the journal work for a
// quarter of a second.
Envelope WideRequest(size_t keys) {
    Envelope e;
    e.controller = 1;
    e.action = Action::kCallExtension;
    e.params = SFSObject::NewInstance();
    // The command name and the parameter object come on top of the keys asked for, so passing the
    // value budget as the key count lands just above it.
    e.params->PutUtfString("c", "$X");
    auto p = SFSObject::NewInstance();
    // Null values keep the packet small in bytes while the number of values grows, which is the
    // quantity under test.
    for (size_t i = 0; i < keys; ++i) p->PutNull(std::to_string(i));
    e.params->PutSFSObject("p", p);
    return e;
}

TEST(HostilePreLogin, APeerPastItsBudgetBeforeSigningInIsClosedAndOthersGoOn) {
    base::LogCapture logs;
    auto server = StartServer();
    TestPeer member;
    // This peer signs in before the strangers arrive, so it can show that their closing does not
    // touch other sessions.
    ASSERT_TRUE(member.Connect(server->GamePort()));
    ASSERT_NE(member.LoginNewGuest(), nullptr);

    struct Case {
        const char* what;
        std::vector<Envelope> packets;
        bool closed;
    };
    // One above the packet budget, and in the next list one below it, to test both sides of the
    // limit.
    std::vector<Envelope> pings(GameServer::kPreLoginPackets + 1, Ping());
    std::vector<Envelope> fewPings(GameServer::kPreLoginPackets - 1, Ping());
    const Case cases[] = {
        {"a packet with 8,000 keys", {WideRequest(8000)}, true},
        {"a packet just past the value budget", {WideRequest(GameServer::kPreLoginValues)}, true},
        {"one packet too many", pings, true},
        {"a small packet", {WideRequest(10)}, false},
        {"packets within the budget", fewPings, false},
    };
    for (const auto& c : cases) {
        TestPeer stranger;
        ASSERT_TRUE(stranger.Connect(server->GamePort()));
        for (const auto& packet : c.packets) stranger.Send(packet);
        // The two waits differ on purpose. An expected close may take up to five seconds and
        // returns early, while a connection expected to stay open costs the full 300 ms, so that
        // time is kept short.
        EXPECT_EQ(stranger.WaitClosed(std::chrono::milliseconds(c.closed ? 5000 : 300)), c.closed)
            << c.what;
    }
    // The signed-in client is answered throughout.
    member.Send(Ping());
    EXPECT_NE(member.NextSystem(Action::kPingPong), nullptr);
    // The limit is raised well above what this test produces, so that entries from all the
    // connections are included.
    Json journal = server->Journal(Json{{"limit", 100000}});
    for (const auto& entry : journal["entries"])
        EXPECT_LT(entry.dump().size(), 20000u) << "a refused packet reached the journal";
}

// The budget ends with the sign-in and comes back with a logout. The login, the logout and what
// follows go in one write, so the packets after each are read with the limits it left.
TEST(HostilePreLogin, TheBudgetEndsAtTheSignInAndComesBackAfterALogout) {
    base::LogCapture logs;
    auto server = StartServer();
    const std::vector<Envelope> pings(GameServer::kPreLoginPackets + 1, Ping());
    struct Case {
        const char* what;
        bool logOut;
        std::vector<Envelope> after;
        bool closed;
    };
    const Case cases[] = {
        {"signed in: a packet of 1,000 values", false, {WideRequest(1000)}, false},
        {"signed in: more packets than the budget", false, pings, false},
        {"logged out: a packet past the value budget",
         true,
         {WideRequest(GameServer::kPreLoginValues)},
         true},
        {"logged out: one packet too many", true, pings, true},
        {"logged out: a small packet", true, {WideRequest(10)}, false},
    };
    for (const auto& c : cases) {
        TestPeer peer;
        ASSERT_TRUE(peer.Connect(server->GamePort()));
        // The handshake is answered before the rest is sent, so the single write below starts with
        // the login.
        ASSERT_FALSE(peer.Handshake().empty());
        std::vector<Envelope> packets{GuestLogin()};
        // The logout directly follows the login in the stream, which brings the budget back before
        // the packets under test are read.
        if (c.logOut) packets.push_back(System(Action::kLogout));
        packets.insert(packets.end(), c.after.begin(), c.after.end());
        std::vector<std::uint8_t> stream;
        for (const auto& packet : packets) {
            // Packets are encoded one by one and appended to a single buffer; sending them
            // separately would let the server finish the login before the next packet arrived.
            auto bytes = gameserver::PacketEncoder::Encode(packet);
            stream.insert(stream.end(), bytes.value.begin(), bytes.value.end());
        }
        peer.SendRaw(stream);
        EXPECT_EQ(peer.WaitClosed(std::chrono::milliseconds(c.closed ? 5000 : 300)), c.closed)
            << c.what;
        // The login reply must be there even when the connection was closed later, so it was sent
        // before the packets that broke the budget were refused.
        EXPECT_NE(peer.NextSystem(Action::kLogin), nullptr) << c.what;
    }
}

TEST(HostilePreLogin, ConnectionsThatNeverSignInAreClosedAfterTheirTimeOut) {
    ServerOptions options = ServerOptions::ForTests();
    // Two separate limits: 200 ms for a connection that sends nothing, and 600 ms for one that
    // shakes hands but does not log in.
    options.handshakeTimeoutMs = 200;
    options.signInTimeoutMs = 600;
    auto server = StartServer(options);
    TestPeer silent, handshakeOnly, member;
    ASSERT_TRUE(silent.Connect(server->GamePort()));
    ASSERT_TRUE(handshakeOnly.Connect(server->GamePort()));
    ASSERT_TRUE(member.Connect(server->GamePort()));
    // Has to happen within the 200 ms limit, otherwise this peer would be closed for the same
    // reason as the silent one.
    EXPECT_FALSE(handshakeOnly.Handshake().empty());
    ASSERT_NE(member.LoginNewGuest(), nullptr);
    EXPECT_TRUE(silent.WaitClosed()) << "no handshake";
    EXPECT_TRUE(handshakeOnly.WaitClosed()) << "a handshake, then no login";
    // 800 ms is longer than both limits, so a timer left running after the sign-in would show up
    // here.
    EXPECT_FALSE(member.WaitClosed(std::chrono::milliseconds(800))) << "signed in";
}

TEST(HostileHttp, APathWithANulByteIsRefused) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kolvar-static-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // server is asked for it.
    std::ofstream(folder / "notes.txt") << "not a picture";
    ServerOptions options = ServerOptions::ForTests();
    options.staticDir = folder.string();
    auto server = StartServer(options);
    httplib::Client http("127.0.0.1", server->HttpPort());
    struct Case {
        const char* path;
        int status;
    };
    // A %00 decodes to a zero byte, at which C file functions end a name: notes.txt%00.png would
    // look like a picture but open notes.txt. The encoded line break is refused with 400 as well,
    // and the first row proves that the file can be served.
    const Case cases[] = {
        {"/static/notes.txt", 200},    {"/static/notes.txt%00.png", 400},
        {"/static/notes.txt%00", 400}, {"/config.json%00.txt", 400},
        {"/static/notes%0a.txt", 400},
    };
    for (const auto& c : cases) {
        auto reply = http.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
    }
    server->Stop();
    std::filesystem::remove_all(folder);
}

TEST(HostileLogin, ALoginWithAHugeNameGetsAnErrorReplyThatCanBeSent) {
    base::LogCapture logs;
    auto server = StartServer();
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    ASSERT_FALSE(peer.Handshake().empty());
    // Both sizes use the same connection, so the refusal of the first login must leave the session
    // open for the second.
    for (const size_t bytes : {size_t{30000}, size_t{60000}}) {
        Envelope login;
        login.action = Action::kLogin;
        login.params = SFSObject::NewInstance();
        login.params->PutUtfString("zn", "Kolvar");
        // A text, not a UTF string: a UTF string cannot hold 60 KB, a text can.
        login.params->PutText("un", std::string(bytes, 'x'));
        login.params->PutUtfString("pw", "");
        auto data = SFSObject::NewInstance();
        data->PutBool("isGuest", true);
        login.params->PutSFSObject("p", data);
        peer.Send(login);
        auto reply = peer.NextSystem(Action::kLogin);
        // The reply has to fit the packet format whatever the length of the name; no reply at all
        // would leave the client waiting.
        ASSERT_NE(reply, nullptr) << bytes << " bytes: no reply";
        EXPECT_EQ(reply->GetShort("ec"), 2) << bytes;
    }
}

// Guests that never come back leave the state file; recent ones, members and those online
// stay, and the number of guests is capped.
TEST(HostileLogin, GuestsNotSeenForTheirTimeArePrunedFromTheStateFile) {
    const std::string dir = ::testing::TempDir() + "kolvar-guest-prune";
    // An old state file would add its accounts to the seeds, so the folder starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ServerOptions options = ServerOptions::ForTests();
    options.stateFile = dir + "/local-server.json";
    options.controlEnabled = false;
    options.httpEnabled = false;
    options.guestRetentionDays = 30;
    options.maxGuests = 3;
    const std::int64_t day = 24 * 3600;
    {
        GameServer server(options);
        ASSERT_EQ(server.Start(), "");
        server.Run([&](Zone& zone) {
            // Ages are counted back from the server's own clock, the one that its retention check
            // has to agree with.
            const std::int64_t now = zone.Clock().UnixSeconds();
            struct Seed {
                const char* name;
                bool guest;
                std::int64_t daysAgo;
            };
            // With 30 days and a cap of 3, the guest seen 31 days ago goes by age. Four guests
            // remain, and the one seen 29 days ago goes by the cap. The member stays after 400
            // days because neither rule applies to members.
            const Seed seeds[] = {{"Misafir000001", true, 31}, {"Misafir000002", true, 29},
                                  {"Misafir000003", true, 1},  {"Misafir000004", true, 2},
                                  {"Misafir000005", true, 3},  {"uye", false, 400}};
            for (const auto& seed : seeds) {
                Account a;
                a.screenName = seed.name;
                a.isGuest = seed.guest;
                a.privilege = seed.guest ? kPrivilegeGuest : kPrivilegeMember;
                a.lastSeenUnix = now - seed.daysAgo * day;
                zone.AddAccount(a);
            }
            return 0;
        });
        server.Stop();
    }
    GameServer again(options);
    ASSERT_EQ(again.Start(), "");
    const auto kept = again.Run([](Zone& zone) {
        std::vector<std::string> names;
        // Screen names are collected because the seeds leave the user name empty and the server
        // assigns the numbers. Sorting makes the comparison independent of the order of the
        // accounts.
        for (const auto& [name, a] : zone.Accounts().All()) names.push_back(a.screenName);
        std::sort(names.begin(), names.end());
        return names;
    });
    // The 31-day guest is past its time; of the rest, the cap keeps the three seen last.
    EXPECT_EQ(kept,
              (std::vector<std::string>{"Misafir000003", "Misafir000004", "Misafir000005", "uye"}));
    again.Stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kolvar::server::testing
