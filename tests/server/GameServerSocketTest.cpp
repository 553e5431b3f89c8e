// The real listeners over loopback: sessions, malformed input, socket faults, the control port
// and the HTTP side.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "support/ControlClient.h"
#include "support/TestPeer.h"

namespace kolvar::server::testing {
namespace {

using gameserver::Envelope;
using gameserver::SFSObject;

// Drives a running game server through real loopback connections and checks what clients, the
// control port and the HTTP port see. The fixture starts a fresh server for each of its tests and
// stops it afterwards, while the two tests at the end build their own servers because they need
// special options. Tests steer the server by direct calls such as SetFault, Push and SetHttpMode,
// then watch the effect from a peer's side. Since the server works concurrently with the test, its
// state is awaited with WaitUntil or by reading the expected packet before it is checked.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<GameServer>(ServerOptions::ForTests());
        // Start returns an error text, and an empty one means the listeners are up; a failure here
        // keeps the test body from running.
        ASSERT_EQ(server->Start(), "");
    }
    // GoogleTest calls this even when SetUp failed fatally, so Stop also has to cope with a server
    // whose Start returned an error.
    void TearDown() override { server->Stop(); }

    // Declared before the server so that it is destroyed after it, and messages logged during the
    // server's shutdown still have somewhere to go.
    base::LogCapture logs;
    std::unique_ptr<GameServer> server;
};

TEST_F(SocketTest, ReadyLineNamesTheChosenPorts) {
    EXPECT_NE(server->GamePort(), 0);
    EXPECT_NE(server->HttpPort(), 0);
    EXPECT_NE(server->ControlPort(), 0);
    // The whole line is compared, so the order of the fields, their names and the single spaces
    // between them are part of the contract for whoever parses it.
    EXPECT_EQ(server->ReadyLine(), "ready game=" + std::to_string(server->GamePort()) +
                                       " http=" + std::to_string(server->HttpPort()) +
                                       " control=" + std::to_string(server->ControlPort()) +
                                       " token=" + server->ControlToken());
    EXPECT_EQ(server->ControlToken().size(), 32u);
}

TEST_F(SocketTest, GuestSignsInOverTheSocketAndJoinsTheLobby) {
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    auto reply = peer.LoginNewGuest();
    ASSERT_NE(reply, nullptr);
    // An error reply to a login carries its code under "ec", so the absence of that key is what
    // marks success.
    EXPECT_FALSE(reply->ContainsKey("ec"));
    auto join = peer.NextSystem(4);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetSFSArray("r")->GetUtfString(1), "lobby");
    // The user name comes from the reply because the server picks it for a new guest. The wait
    // allows up to five seconds and returns as soon as the condition holds.
    EXPECT_TRUE(server->WaitUntil(Json{{"cond", "in_room"},
                                       {"user", reply->GetUtfString("un")},
                                       {"room", "lobby"},
                                       {"timeout_ms", 5000}})["ok"]);
}

TEST_F(SocketTest, AMalformedPacketClosesThatSessionOnly) {
    TestPeer good, bad;
    ASSERT_TRUE(good.Connect(server->GamePort()));
    ASSERT_TRUE(bad.Connect(server->GamePort()));
    ASSERT_NE(good.LoginNewGuest(), nullptr);
    const std::vector<std::vector<std::uint8_t>> faults = {
        {0x80, 0x00, 0x03, 0x12, 0x00, 0x05},        // object claims 5 keys, has none
        {0x80, 0x00, 0x04, 0x12, 0x00, 0x01, 0x00},  // truncated key
        {0x80, 0x00, 0x03, 0x13, 0x00, 0x00},        // class value at the root
        {0x88, 0x00, 0x10, 0x00, 0x00},              // announced length above the limit
        {0xA0, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04},  // not zlib
        {0x80, 0x00, 0x03, 0x12, 0x00, 0x00},        // no envelope keys
    };
    for (const auto& bytes : faults) {
        // A new connection for each fault, because the server closes the one that sent it.
        TestPeer victim;
        ASSERT_TRUE(victim.Connect(server->GamePort()));
        victim.SendRaw(bytes);
        EXPECT_TRUE(victim.WaitClosed())
            << "fault starting " << int(bytes[0]) << " length " << bytes.size();
    }
    // The first session still works.
    Envelope ping;
    // The same action number comes back as the answer, which shows that the session opened before
    // the faults is still being served.
    ping.action = 29;
    ping.params = SFSObject::NewInstance();
    good.Send(ping);
    EXPECT_NE(good.NextSystem(29), nullptr);
}

TEST_F(SocketTest, RefusedConnectionsUntilTheFaultIsCleared) {
    ASSERT_TRUE(server->SetFault(Json{{"fault", "refuse_connection"}})["ok"]);
    // A separate peer for the refused attempt, so the later connection starts from a clean socket.
    TestPeer refused;
    EXPECT_FALSE(refused.Connect(server->GamePort()));
    ASSERT_TRUE(server->ClearFault(Json{{"fault", "refuse_connection"}})["ok"]);
    TestPeer accepted;
    ASSERT_TRUE(accepted.Connect(server->GamePort()));
    // A connection alone could be the operating system's doing; an answered handshake proves that
    // the server has taken the session on.
    EXPECT_FALSE(accepted.Handshake().empty());
}

TEST_F(SocketTest, DropAfterBytesCutsTheStream) {
    ASSERT_TRUE(
        server->SetFault(Json{{"fault", "drop_after"}, {"after", "bytes"}, {"n", 10}})["ok"]);
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    // The handshake is built and sent by hand because its answer will be cut short, so there is no
    // complete packet to wait for.
    Envelope handshake;
    handshake.action = 0;
    handshake.params = SFSObject::NewInstance();
    peer.Send(handshake);
    // Waiting for the close comes first, so the byte count below is final: exactly the 10 bytes
    // the fault lets through.
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.BytesReceived(), 10u);
}

TEST_F(SocketTest, SplitPacketsStillDecodeAndBurstsArriveInOneWrite) {
    // Output now leaves in pieces of 3 bytes with 1 ms between them, so the login reply below has
    // to be put together from many reads.
    ASSERT_TRUE(server->SetFault(Json{{"fault", "split"}, {"chunk", 3}, {"gap_ms", 1}})["ok"]);
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    auto reply = peer.LoginNewGuest();
    ASSERT_NE(reply, nullptr);
    // The room join must be taken off the stream here, or it could be counted among the pushes in
    // the single read below.
    ASSERT_NE(peer.NextSystem(4), nullptr);
    // With the split still on, the pushes would arrive in 3-byte pieces and a single read could
    // not hold them.
    ASSERT_TRUE(server->ClearFault(Json{{"fault", "split"}})["ok"]);

    const std::string user = reply->GetUtfString("un");
    Json pushes = Json::array();
    for (int i = 0; i < 3; ++i)
        pushes.push_back(Json{{"to", {{"user", user}}}, {"cmd", "$N"}, {"params", {{"i", i}}}});
    // The three pushes travel in one request, which is what lets the server combine them into one
    // write.
    ASSERT_TRUE(server->Push(Json{{"pushes", pushes}})["ok"]);
    EXPECT_EQ(peer.ReadOnce(), 3u) << "the pushes went out in one write";
    // The counter i put into each push shows that combining them kept their order.
    for (int i = 0; i < 3; ++i) {
        auto p = peer.NextExtension("$N");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetInt("i"), i);
    }
}

TEST_F(SocketTest, APeerThatStopsReadingIsCutOffInsteadOfGrowingTheQueue) {
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    auto reply = peer.LoginNewGuest();
    ASSERT_NE(reply, nullptr);
    const std::string user = reply->GetUtfString("un");
    // One MiB of a single repeated byte would compress to almost nothing, hence the raised
    // compression threshold inside the callback.
    std::vector<std::uint8_t> noise(1u << 20, 7);
    const size_t sessions = server->Run([&](Zone& zone) {
        zone.Settings().compressionThreshold = 1 << 30;  // sent as is, so the bytes really queue up
        auto params = SFSObject::NewInstance();
        params->PutByteArray("blob", noise);
        // The loop goes 8 MiB past the queue limit, which leaves room for bytes the operating
        // system buffers on its own. With a limit of N MiB, i runs from 0 to N + 8, so N + 9 blobs
        // are sent.
        for (size_t i = 0; i * noise.size() <= Connection::kMaxQueuedBytes + 8 * noise.size(); ++i)
            zone.SendExtension(*zone.FindUserByName(user), "$BLOB", params);
        // Counted inside the callback, after the limit has been passed: the session must still be
        // there, because the loop above keeps looking up its user. It goes away afterwards, which
        // the wait below confirms.
        return zone.SessionCount();
    });
    EXPECT_EQ(sessions, 1u);
    EXPECT_TRUE(
        server->WaitUntil(Json{{"cond", "sessions"}, {"count", 0}, {"timeout_ms", 5000}})["ok"]);
    EXPECT_TRUE(logs.Contains("stopped reading"));
}

TEST_F(SocketTest, WireStressSendsCompressedBigLengthPackets) {
    // Set before the peer connects, so that the handshake answer, the first packet it gets,
    // already has this form.
    ASSERT_TRUE(server->SetFault(
        Json{{"fault", "wire"}, {"compress_all", true}, {"big_length", true}})["ok"]);
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    EXPECT_FALSE(peer.Handshake().empty())
        << "the shared reader takes compressed 4-byte-length packets";
}

TEST_F(SocketTest, ControlPortAnswersJsonLines) {
    ControlClient control(server->ControlPort(), server->ControlToken());
    Json ports = control.Call(R"({"op": "read", "id": 1, "what": "ports"})");
    // The id of the request is echoed, which lets a client match answers to requests.
    EXPECT_EQ(ports["id"], 1);
    EXPECT_EQ(ports["ok"], true);
    EXPECT_EQ(ports["game"], server->GamePort());
    struct Case {
        const char* line;
        bool ok;
    };
    // The rows run in order over one connection and build on each other: id 3 is refused while the
    // clock is real, id 4 makes it manual, and id 5 then passes with the same arguments. A new row
    // must fit the state left by those above it. The last row is a plain read, showing that the
    // refusals did not stop the service.
    const Case cases[] = {
        {R"({"op": "nothing", "id": 2})", false},
        {R"(not json)", false},
        {R"({"op": "advance_clock", "id": 3, "ms": 10})", false},  // the clock is real
        {R"({"op": "clock_manual", "id": 4})", true},
        {R"({"op": "advance_clock", "id": 5, "ms": 10})", true},
        {R"({"op": "set_fault", "id": 6, "fault": "silent", "commands": ["$GL"]})", true},
        {R"({"op": "clear_fault", "id": 7})", true},
        {R"({"op": "seed", "id": 8, "seed": 5})", true},
        {R"({"op": "set_date", "id": 9, "unix": 1700000000})", true},
        {R"({"op": "load_scenario", "id": 10, "scenario": {"zone": "Kolvar"}})", true},
        {R"({"op": "load_scenario", "id": 11, "scenario": {"salons": [{}]}})", false},
        {R"({"op": "reset", "id": 12})", true},
        {R"({"op": "journal", "id": 13})", true},
        {R"({"op": "set_http_mode", "id": 14, "mode": "maintenance"})", true},
        {R"({"op": "set_http_mode", "id": 15, "mode": "sideways"})", false},
        {R"({"op": "push", "id": 16, "to": {"user": "nobody"}, "cmd": "$SM"})", false},
        {R"({"op": "wait_until", "id": 17, "cond": "sessions", "count": 0, "timeout_ms": 100})",
         true},
        {R"({"op": "wait_until", "id": 18, "cond": "sessions", "count": 3, "timeout_ms": 50})",
         false},
        {R"({"op": "wait_until", "id": 19, "cond": "weather"})", false},
        // Arguments of the wrong JSON type fail the request, not the server.
        {R"({"op": "advance_clock", "id": 20, "ms": "ten"})", false},
        {R"({"op": "wait_until", "id": 21, "cond": 5})", false},
        {R"({"op": "wait_until", "id": 22, "cond": "sessions", "count": "x"})", false},
        {R"({"op": "set_fault", "id": 23, "fault": "split", "chunk": "big"})", false},
        {R"({"op": "load_scenario", "id": 24, "scenario": {"zone": 7}})", false},
        {R"({"op": "set_state", "id": 25, "user": "nobody", "chips": "many"})", false},
        {R"({"op": 1, "id": 27})", false},
        {R"({"op": "set_http_mode", "id": 30, "mode": "custom", "status": 3.3e111})", false},
        {R"({"op": "advance_clock", "id": 31, "ms": 1e20})", false},
        {R"({"op": "wait_until", "id": 32, "cond": "sessions", "count": 4e12})", false},
        {R"({"op": ["read"], "id": 28})", false},
        {R"({"op": "read", "op": true, "id": 29})", false},
        {R"({"op": "read", "id": 26, "what": "ports"})", true},
    };
    for (const auto& c : cases) {
        // Call waits for an answer, so even the line that is not JSON must get one and must leave
        // the connection open for the next row.
        Json answer = control.Call(c.line);
        EXPECT_EQ(answer["ok"], c.ok) << c.line << " -> " << answer.dump();
        if (!c.ok) {
            // A refusal has to explain itself with an error text.
            EXPECT_TRUE(answer["error"].is_string()) << c.line;
        }
    }
}

TEST_F(SocketTest, ControlWaitIsAnsweredWhenTheConditionComesTrue) {
    ControlClient control(server->ControlPort(), server->ControlToken());
    // Written straight to the socket instead of through Call, which would block for the answer.
    // The answer depends on the sign-in that this same thread performs next.
    asio::write(
        control.socket,
        asio::buffer(std::string(
            R"({"op": "wait_until", "id": 7, "cond": "journal", "a": 1, "dir": "out", "timeout_ms": 5000})"
            "\n")));
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    ASSERT_NE(peer.LoginNewGuest(), nullptr);
    // Blocks until a full line is in; the login reply sent to the peer is the outgoing entry with
    // action 1 that the request waits for.
    asio::read_until(control.socket, control.input, '\n');
    std::istream in(&control.input);
    std::string line;
    std::getline(in, line);
    Json answer = Json::parse(line);
    EXPECT_EQ(answer["id"], 7);
    EXPECT_EQ(answer["ok"], true);
}

TEST_F(SocketTest, JournalRecordsRequestsAndAnswersInOrderWithoutSecrets) {
    TestPeer peer;
    ASSERT_TRUE(peer.Connect(server->GamePort()));
    ASSERT_NE(peer.LoginNewGuest(), nullptr);
    // Waiting for the join lets the exchange run as far as its sixth entry, out4, before the
    // journal is read.
    ASSERT_NE(peer.NextSystem(4), nullptr);
    Json journal = server->Journal(Json::object());
    ASSERT_TRUE(journal["ok"]);
    std::vector<std::string> trace;
    // Direction and action number are joined into a short label, so an incoming handshake with
    // action 0 becomes in0.
    for (const auto& e : journal["entries"])
        trace.push_back(e["dir"].get<std::string>() + std::to_string(e["a"].get<int>()));
    // The min keeps the end iterator in range when fewer than six entries exist; the comparison
    // then fails with a readable list.
    const std::vector<std::string> start(trace.begin(),
                                         trace.begin() + std::min<size_t>(trace.size(), 6));
    EXPECT_EQ(start, (std::vector<std::string>{"in0", "out0", "in1", "out1", "out12", "out4"}));
    // Entry 1 is the handshake answer, whose session token must appear masked in the journal
    // although the peer received the real one.
    EXPECT_EQ(journal["entries"][1]["p"]["tk"], "***");
}

TEST_F(SocketTest, ConfigDocumentPointsAtTheGamePortInEveryMode) {
    httplib::Client http("127.0.0.1", server->HttpPort());
    http.set_read_timeout(5, 0);
    // The repeated query key checks that parameters do not disturb the choice of the document.
    auto valid = http.Get("/config.json?r=1&r=2");
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->status, 200);
    Json doc = Json::parse(valid->body);
    EXPECT_EQ(doc["host"], "127.0.0.1");
    EXPECT_EQ(doc["port"], server->GamePort());
    EXPECT_EQ(doc["zone"], "Kolvar");
    EXPECT_EQ(doc["root_path"], "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/");
    EXPECT_EQ(doc["maintenance_active_android"], false);

    struct Case {
        Json mode;
        int status;
        std::function<void(const std::string&)> check;
    };
    // Modes differ in what they touch: status_500 changes the status but keeps the normal
    // document, html and custom take their status from the request, and trickle slows delivery
    // while the body must still arrive whole.
    const Case cases[] = {
        {{{"mode", "empty_object"}}, 200, [](const std::string& b) { EXPECT_EQ(b, "{}"); }},
        {{{"mode", "html"}, {"status", 503}},
         503,
         [](const std::string& b) { EXPECT_EQ(b.rfind("<html>", 0), 0u); }},
        {{{"mode", "empty_body"}}, 200, [](const std::string& b) { EXPECT_TRUE(b.empty()); }},
        {{{"mode", "status_500"}},
         500,
         [&](const std::string& b) { EXPECT_EQ(Json::parse(b)["port"], server->GamePort()); }},
        {{{"mode", "maintenance"}, {"text", "Bakım"}},
         200,
         [](const std::string& b) {
             EXPECT_EQ(Json::parse(b)["maintenance_active_android"], true);
             EXPECT_EQ(Json::parse(b)["maintenance_text"], "Bakım");
         }},
        {{{"mode", "wrong_host"}, {"host", "10.1.2.3"}},
         200,
         [](const std::string& b) { EXPECT_EQ(Json::parse(b)["host"], "10.1.2.3"); }},
        {{{"mode", "custom"}, {"status", 404}, {"body", "{\"host\":\"127.0.0.1\"}"}},
         404,
         [](const std::string& b) { EXPECT_FALSE(Json::parse(b).contains("port")); }},
        {{{"mode", "trickle"}, {"delay_ms", 1}},
         200,
         [&](const std::string& b) { EXPECT_EQ(Json::parse(b)["port"], server->GamePort()); }},
    };
    for (const auto& c : cases) {
        // Each call replaces the mode left by the previous row, so nothing has to be reset in
        // between.
        ASSERT_TRUE(server->SetHttpMode(c.mode)["ok"]) << c.mode.dump();
        auto response = http.Get("/config.json");
        ASSERT_TRUE(response) << c.mode.dump();
        EXPECT_EQ(response->status, c.status) << c.mode.dump();
        c.check(response->body);
    }
    // One 200 answer from the rows above is enough. The short wait covers an entry recorded after
    // the client already has its response.
    EXPECT_TRUE(server->WaitUntil(Json{
        {"cond", "journal"}, {"cmd", "http GET /config.json 200"}, {"timeout_ms", 2000}})["ok"])
        << server->Journal(Json::object()).dump();
}

TEST(GameServerStatic, ServesFilesUnderStatic) {
    const std::string dir = ::testing::TempDir() + "kolvar-static";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(WriteFileAtomically(dir + "/hello.txt", "merhaba", 0644), "");
    ServerOptions options = ServerOptions::ForTests();
    options.staticDir = dir;
    options.controlEnabled = false;
    GameServer server(options);
    ASSERT_EQ(server.Start(), "");
    httplib::Client http("127.0.0.1", server.HttpPort());
    auto file = http.Get("/static/hello.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "merhaba");
    // The path climbs out of the static folder, and the answer must be an ordinary 404.
    auto escape = http.Get("/static/../CMakeLists.txt");
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->status, 404);
    server.Stop();
    std::filesystem::remove_all(dir);
}

TEST(GameServerState, MembersPersistAcrossRunsWithSealedPasswords) {
    const std::string dir = ::testing::TempDir() + "kolvar-state-run";
    // Leftovers of an earlier run would be loaded as state, so the folder is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ServerOptions options = ServerOptions::ForTests();
    options.stateFile = dir + "/local-server.json";
    options.controlEnabled = false;
    options.httpEnabled = false;
    {
        GameServer server(options);
        ASSERT_EQ(server.Start(), "");
        server.Run([](Zone& zone) {
            Account a;
            a.loginName = "kalici";
            a.password = "parola123";
            a.chips = 777;
            zone.AddAccount(a);
            return 0;
        });
        // The first server is stopped and destroyed before the second one opens the same state
        // file.
        server.Stop();
    }
    // The file is searched for the readable password, which must not appear in it in any position.
    EXPECT_EQ(ReadWholeFile(options.stateFile)->find("parola123"), std::string::npos);
    GameServer again(options);
    ASSERT_EQ(again.Start(), "");
    const auto chips = again.Run([](Zone& zone) {
        Account* a = zone.FindAccountByLogin("kalici");
        // The password has to come back in readable form, so it is stored reversibly and not as a
        // hash. An absent account or a different password yields -1, which cannot be mistaken for
        // the 777 chips.
        return a && a->password == "parola123" ? a->chips : -1;
    });
    EXPECT_EQ(chips, 777);
    again.Stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kolvar::server::testing
