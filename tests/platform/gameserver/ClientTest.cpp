// The client against a loopback peer: handshake, login, model updates seen from listeners,
// requests on the wire, lost connections and their reasons, the connect time-out.
#include <gtest/gtest.h>

#include <thread>

#include "LoopbackPeer.h"
#include "TestHex.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/gameserver/LoginHash.h"

namespace kolvar::gameserver {
namespace {

using test::FromHex;
using test::LoopbackPeer;

// Handed out in the handshake reply. The login mixes it into the password hash, so the tests need
// it both to compute that hash and to check that it stays out of the log.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// Captured server packets, accepted by a reference client.
const char* const kLoginOk =
    "800099120003000163020000016103000100017012000600027a6e080004546573740002756e080002616c00026964"
    "040000000500027069"
    "030001000272730300000002726c11000211000904000000010800054c6f62627908000764656661756c7401000100"
    "010003000303003211"
    "000011000b0400000002080002543108000567616d657301010100010103000203000411000003000103000a";
// Stands in for the accepting reply in LoginErrorCarriesCodeAndText, which expects code 3 and a
// text naming "al".
const char* const kLoginError =
    "800026120003000163020000016103000100017012000200026563030003000265701000010002616c";
// After this push user 9 must be known and be a spectator in room 2.
const char* const kUserEnterRoom =
    "80003512000300016302000001610303e8000170120002000172040000000200017511000504000000090800026379"
    "03000103ffff110000";
// Raises the user count of "Lobby" from the 3 given at login to 4.
const char* const kUserCountChange =
    "80002a12000300016302000001610303e900017012000300017204000000010002756303000400027363030000";
const char* const kUserExitRoom =
    "80002412000300016302000001610303ec00017012000200017204000000020001750400000009";
const char* const kRoomLost = "80001c12000300016302000001610303eb0001701200010001720400000002";
const char* const kRoomAdd =
    "80003e120003000163020000016103000600017012000100017211000904000000030800034e657708000764656661"
    "756c74010001000100030000030006110000";
// Sets the room variable "pot" to 600 in room 2.
const char* const kRoomVarsUpdate =
    "800037120003000163020000016103000b00017012000200017204000000020002766c110001110005080003706f74"
    "0202040000025801000100";
const char* const kPublicMessage =
    "800031120003000163020000016103000700017012000400017402000001720400000002000175040000000700016d"
    "0800026869";
// Besides testing extension responses, this packet often serves as an end marker. Packets are
// handled in order, so once its event arrives, those sent before it have been dealt with.
const char* const kExtensionResponse =
    "80003a120003000163020100016103000d0001701200020001630800046465616c000170120001000563617264730c"
    "0003000000010000000200000003";
const char* const kKick = "80001a12000300016302000001610303ed000170120001000264720201";
const char* const kLogoutReply =
    "80001f120003000163020000016103000200017012000100027a6e08000454657374";

// The reply sets the session token, the size above which requests are compressed (1024) and the
// largest message allowed (65536). The compression and size tests are built around these two
// numbers.
std::vector<std::uint8_t> HandshakeReply() {
    auto p = SFSObject::NewInstance();
    p->PutUtfString("tk", kToken);
    p->PutInt("ct", 1024);
    p->PutInt("ms", 65536);
    return LoopbackPeer::Packet(0, p);
}

// Answers the handshake, and the login with the captured login reply; everything else through
// `more`.
LoopbackPeer::Handler Server(std::function<LoopbackPeer::Packets(const Envelope&)> more = nullptr) {
    // Handshake and login are answered before `more` is asked, so a test's own handler can't
    // replace them; a test that needs a refused login sets up its peer directly. The login reply
    // is fixed: whatever name is sent, the client becomes user 5, "al". Without `more`, other
    // requests are only recorded by the peer and get no reply.
    return [more](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.controller == 0 && e.action == 0) return {HandshakeReply()};
        if (e.controller == 0 && e.action == 1) return {FromHex(kLoginOk)};
        return more ? more(e) : LoopbackPeer::Packets{};
    };
}

// Runs the main-thread side until the condition holds; bounded, so a fault fails instead of
// hanging.
template <typename Condition>
bool PumpUntil(GameServerClient& client, Condition condition,
               std::chrono::seconds limit = std::chrono::seconds(10)) {
    // Listeners run inside ProcessEvents on the calling thread, so the condition can read what
    // they recorded without a lock. The condition is tested after each round of events, and false
    // means that time ran out. With a condition that is never true, the call just pumps for the
    // whole limit; tests use that to show that nothing more arrives.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        client.ProcessEvents();
        if (condition()) return true;
        std::this_thread::yield();
    }
    return false;
}

// Keeps a copy of each event it listens for, in order of delivery. The listeners hold a pointer to
// the recorder, so it must stay at its address and no events may be processed once it is gone.
struct Recorder {
    std::vector<Event> events;
    void Listen(GameServerClient& client, std::initializer_list<const char*> types) {
        for (const char* type : types)
            client.AddEventListener(type, [this](const Event& e) { events.push_back(e); });
    }
    size_t Count(const std::string& type) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                 [&](const Event& e) { return e.Type == type; }));
    }
    // Searches from the end, and gives null if no event of the type was recorded. The pointer
    // leads into the vector, so it holds only until the next event is recorded; read it before
    // pumping again.
    const Event* Last(const std::string& type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->Type == type) return &*it;
        return nullptr;
    }
};

class ClientFixture : public ::testing::Test {
protected:
    // Brings the client to the logged-in state with the listeners already in place. It waits for a
    // count of exactly one, so it can be used once per test. A failed ASSERT leaves only this
    // helper, and the test body goes on.
    void ConnectAndLogin(LoopbackPeer& peer) {
        recorder.Listen(client, {EventType::kConnection,
                                 EventType::kConnectionLost,
                                 EventType::kLogin,
                                 EventType::kLoginError,
                                 EventType::kLogout,
                                 EventType::kRoomJoin,
                                 EventType::kUserEnterRoom,
                                 EventType::kUserExitRoom,
                                 EventType::kRoomAdd,
                                 EventType::kRoomRemove,
                                 EventType::kRoomVariablesUpdate,
                                 EventType::kUserVariablesUpdate,
                                 EventType::kPublicMessage,
                                 EventType::kExtensionResponse,
                                 EventType::kRoomGroupSubscribe,
                                 EventType::kRoomGroupUnsubscribe,
                                 EventType::kInvitation,
                                 EventType::kPrivateMessage,
                                 EventType::kAdminMessage,
                                 EventType::kRoomJoinError});
        client.Connect("127.0.0.1", peer.Port(), "Test");
        ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
        ASSERT_TRUE(recorder.Last(EventType::kConnection)->GetBool("success"));
        // The login may only follow the connection event, because the password hash needs the
        // token from the handshake.
        client.Send(LoginRequest{"al", "secret", "", nullptr});
        ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
    }

    GameServerClient client{true};
    Recorder recorder;
};

TEST_F(ClientFixture, HandshakeAndLoginFillTheModelBeforeListenersRun) {
    LoopbackPeer peer(Server());
    // Goes out with the handshake, so it is set before connecting. The colon separates the parts
    // of the client string, so one inside the version is sent as a space: "2:7" becomes "C++:2 7".
    client.SetApplicationVersion("2:7");
    bool modelReadyInListener = false;
    // The check is made inside the listener, since looking at the model afterwards would not show
    // that it was filled before the event was raised.
    client.AddEventListener(EventType::kLogin, [&](const Event& e) {
        modelReadyInListener =
            client.MySelf() == e.GetUser("user") && client.GetRoomByName("Lobby") != nullptr;
    });
    ConnectAndLogin(peer);
    EXPECT_TRUE(modelReadyInListener);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.SessionToken(), kToken);
    EXPECT_EQ(client.CompressionThreshold(), 1024);

    // The peer records requests in the order they came: the handshake at 0, the login at 1.
    const auto received = peer.Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].params->GetUtfString("api"), "1.8.6");
    EXPECT_EQ(received[0].params->GetUtfString("cl"), "C++:2 7");
    EXPECT_EQ(received[1].params->GetUtfString("zn"), "Test");
    // The password itself is not sent, but the MD5 of the token followed by the password, so the
    // value differs from session to session.
    EXPECT_EQ(received[1].params->GetUtfString("pw"), Md5Hex(std::string(kToken) + "secret"));

    auto me = client.MySelf();
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->IsItMe());
    EXPECT_EQ(me->Name(), "al");
    EXPECT_EQ(me->Id(), 5);
    EXPECT_EQ(me->PrivilegeId(), 1);
    ASSERT_EQ(client.GetRoomList().size(), 2u);
    auto lobby = client.GetRoomByName("Lobby");
    EXPECT_EQ(lobby->UserCount(), 3);
    EXPECT_EQ(lobby->MaxUsers(), 50);
    // A game room has limits of its own for players and spectators, here 4 and 10.
    auto table = client.GetRoomById(2);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsGame());
    EXPECT_TRUE(table->IsPasswordProtected());
    EXPECT_EQ(table->MaxUsers(), 4);
    EXPECT_EQ(table->SpectatorCount(), 1);
    EXPECT_EQ(table->MaxSpectators(), 10);
    EXPECT_EQ(client.GetSubscribedGroups(), (std::vector<std::string>{"default", "games"}));
    // Reading a data object that the event does not have gives null and no failure.
    EXPECT_EQ(recorder.Last(EventType::kLogin)->GetObject("data"), nullptr);
    EXPECT_EQ(recorder.Last(EventType::kLogin)->GetString("zone"), "Test");
}

TEST_F(ClientFixture, LoginErrorCarriesCodeAndText) {
    // Built without Server, which would accept any login. The handshake must still succeed, or the
    // login could not be sent.
    LoopbackPeer peer([](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.action == 0) return {HandshakeReply()};
        if (e.action == 1) return {FromHex(kLoginError)};
        return {};
    });
    recorder.Listen(client, {EventType::kConnection, EventType::kLoginError});
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    client.Send(LoginRequest{"al", "bad", "", nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLoginError) == 1; }));
    const Event* error = recorder.Last(EventType::kLoginError);
    EXPECT_EQ(error->GetShort("errorCode"), 3);
    EXPECT_EQ(error->GetString("errorMessage"), "Wrong password for al");
    // A refused login leaves no own user behind.
    EXPECT_EQ(client.MySelf(), nullptr);
}

TEST_F(ClientFixture, ServerPushesUpdateTheModel) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.action == 4) {  // join "T1": the room and its users, the joiner included
            auto p = SFSObject::NewInstance();
            auto room = SFSArray::NewInstance();
            // A room is an array without keys, so the order of these calls is the format: id,
            // name, group, three flags, user count, user limit, variables. The spectator count and
            // limit at the end belong to this game room; the plain rooms built in the tests below
            // stop after the variables.
            room->AddInt(2);
            room->AddUtfString("T1");
            room->AddUtfString("games");
            room->AddBool(true);
            room->AddBool(false);
            room->AddBool(true);
            room->AddShort(2);
            room->AddShort(4);
            room->AddSFSArray(SFSArray::NewInstance());
            room->AddShort(0);
            room->AddShort(10);
            p->PutSFSArray("r", room);
            auto users = SFSArray::NewInstance();
            // A user is positional too: id, name, a short, the player number and the variables.
            for (auto [id, name] : {std::pair{5, "al"}, std::pair{7, "bo"}}) {
                auto user = SFSArray::NewInstance();
                user->AddInt(id);
                user->AddUtfString(name);
                user->AddShort(1);
                // The player number is counted within the room. It is read back below through
                // PlayerId(2), where 2 is the room: 1 for "al" and 2 for "bo".
                user->AddShort(static_cast<std::int16_t>(id == 5 ? 1 : 2));
                user->AddSFSArray(SFSArray::NewInstance());
                users->AddSFSArray(user);
            }
            p->PutSFSArray("ul", users);
            return {LoopbackPeer::Packet(4, p)};
        }
        return {};
    }));
    ConnectAndLogin(peer);
    bool joinedInListener = false;
    // By the time the join is reported, the room must already be marked as joined and be the last
    // joined one.
    client.AddEventListener(EventType::kRoomJoin, [&](const Event& e) {
        joinedInListener =
            e.GetRoom("room")->IsJoined() && client.LastJoinedRoom() == e.GetRoom("room");
    });
    // The room is asked for by name; the reply ties it to id 2, which the client already knew from
    // the login.
    client.Send(JoinRoomRequest{"T1"});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kRoomJoin) == 1; }));
    EXPECT_TRUE(joinedInListener);
    auto table = client.GetRoomById(2);
    ASSERT_EQ(table->UserList().size(), 2u);
    EXPECT_EQ(client.GetUserByName("bo")->PlayerId(2), 2);
    EXPECT_EQ(client.MySelf()->PlayerId(2), 1);

    // Enter (spectator cy, id 9), count change, variables, public message, exit, room lost.
    for (const char* hex :
         {kUserEnterRoom, kUserCountChange, kRoomVarsUpdate, kPublicMessage, kRoomAdd})
        peer.Send(FromHex(hex));
    // The room add was sent last, so its event shows that the four pushes before it have been
    // handled as well.
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kRoomAdd) == 1; }));
    auto cy = client.GetUserById(9);
    ASSERT_NE(cy, nullptr);
    EXPECT_TRUE(cy->IsSpectatorInRoom(2));
    // Events carry the very room object of the model, not a copy, so pointers can be compared.
    EXPECT_EQ(recorder.Last(EventType::kUserEnterRoom)->GetRoom("room"), table);
    // The client has not joined "Lobby" and does not know its users; the number comes from the
    // count push alone.
    EXPECT_EQ(client.GetRoomByName("Lobby")->UserCount(), 4);
    EXPECT_EQ(client.GetRoomByName("Lobby")->SpectatorCount(), 0);
    ASSERT_TRUE(table->GetVariable("pot"));
    EXPECT_EQ(table->GetVariable("pot")->GetIntValue(), 600);
    EXPECT_FALSE(table->GetVariable("pot")->IsPrivate());
    EXPECT_EQ(recorder.Last(EventType::kRoomVariablesUpdate)->GetStrings("changedVars"),
              std::vector<std::string>{"pot"});
    const Event* message = recorder.Last(EventType::kPublicMessage);
    EXPECT_EQ(message->GetString("message"), "hi");
    EXPECT_EQ(message->GetUser("sender"), client.GetUserByName("bo"));
    EXPECT_EQ(message->GetRoom("room"), table);
    EXPECT_EQ(recorder.Last(EventType::kRoomAdd)->GetRoom("room")->Name(), "New");

    bool goneInListener = false;
    // The event still carries the user who left, although at that moment neither the room nor the
    // client can find that user by id any more.
    client.AddEventListener(EventType::kUserExitRoom, [&](const Event& e) {
        goneInListener =
            e.GetUser("user")->Id() == 9 && !table->GetUserById(9) && !client.GetUserById(9);
    });
    peer.Send(FromHex(kUserExitRoom));
    peer.Send(FromHex(kRoomLost));
    // The room removal is sent after the exit, so waiting for it covers both.
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kRoomRemove) == 1; }));
    EXPECT_TRUE(goneInListener);
    EXPECT_EQ(client.GetRoomById(2), nullptr);
    EXPECT_EQ(client.GetUserByName("bo"), nullptr)
        << "users are kept only while they share a joined room";
    // The own user is kept even when no joined room is left.
    EXPECT_NE(client.MySelf(), nullptr);
}

TEST_F(ClientFixture, RequestsGoOutAsTheServerExpects) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        // Extension requests arrive on controller 1 and the others in this test on controller 0,
        // so the handler answers just the first request.
        if (e.controller == 1) return {FromHex(kExtensionResponse)};
        return {};
    }));
    ConnectAndLogin(peer);
    auto params = SFSObject::NewInstance();
    params->PutInt("card", 12);
    client.Send(ExtensionRequest{"game.card", params, client.GetRoomById(1)});
    ASSERT_TRUE(
        PumpUntil(client, [&] { return recorder.Count(EventType::kExtensionResponse) == 1; }));
    const Event* response = recorder.Last(EventType::kExtensionResponse);
    EXPECT_EQ(response->GetString("cmd"), "deal");
    EXPECT_EQ(response->GetObject("params")->GetIntArray("cards"),
              (std::vector<std::int32_t>{1, 2, 3}));

    auto data = SFSObject::NewInstance();
    data->PutUtfString("color", "red");
    client.Send(PublicMessageRequest{"hello world", data, client.GetRoomById(1)});
    client.Send(PrivateMessageRequest{"psst", 7, nullptr});
    client.Send(AdminMessageRequest{"all", RecipientMode::kToZone, nullptr});
    client.Send(SubscribeRoomGroupRequest{"salon1"});
    client.Send(UnsubscribeRoomGroupRequest{"salon1"});
    client.Send(LeaveRoomRequest{client.GetRoomById(1)});
    // The reply needs only the id of the invitation, so the other fields stay at their defaults.
    auto invitation = std::make_shared<Invitation>();
    invitation->id = 77;
    client.Send(InviteUsersRequest{{MakeUser(7, "bo")}, 10, nullptr});
    client.Send(InvitationReplyRequest{invitation, InvitationReply::kRefuse, nullptr});
    client.Send(LogoutRequest{});
    // Handshake, login and the ten requests of this test make 12. The peer receives on its own
    // time, so the count has to be waited for.
    ASSERT_TRUE(PumpUntil(client, [&] { return peer.Received().size() == 12; }));
    const auto received = peer.Received();

    struct Expect {
        size_t index;
        std::int16_t action;
        std::string json;
    };
    // Public, private and administrator messages share action 7 and are told apart by "t": 0, 1
    // and 3. Parameters passed as null are left out and not sent as empty values, as the missing
    // "p" in the private message shows. The indexes start at 2, after the handshake and the login.
    const Expect expected[] = {
        {2, 13, R"({"c":"game.card","r":1,"p":{"card":12}})"},
        {3, 7, R"({"t":0,"r":1,"u":5,"m":"hello world","p":{"color":"red"}})"},
        {4, 7, R"({"t":1,"rc":7,"m":"psst"})"},
        {5, 7, R"({"t":3,"rm":3,"m":"all"})"},
        {6, 15, R"({"g":"salon1"})"},
        {7, 16, R"({"g":"salon1"})"},
        {8, 14, R"({"r":1})"},
        {9, 300, R"({"iu":[7],"t":10})"},
        {10, 301, R"({"i":77,"r":1})"},
        {11, 2, R"({})"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(received[e.index].action, e.action);
        // Comparing the whole JSON also catches an extra or missing key, which checks of single
        // fields would miss.
        EXPECT_EQ(received[e.index].params->ToJson(), e.json);
    }
    EXPECT_EQ(received[2].controller, 1);
    // JSON shows a byte and an int alike, so the type on the wire is checked separately.
    EXPECT_EQ(received[3].params->GetType("t"), SFSDataType::Byte);
}

TEST_F(ClientFixture, RefusedLocallyWithALogLine) {
    LoopbackPeer peer(Server());
    ConnectAndLogin(peer);
    // Started after the login, so the lines found below come from the three refused requests.
    base::LogCapture capture;
    client.Send(LoginRequest{"al", "secret", "", nullptr});     // already logged in
    client.Send(PublicMessageRequest{"hi", nullptr, nullptr});  // no joined room
    SFSObjectPtr huge = SFSObject::NewInstance();
    // The text is too long for the string type used here. The failure must end as a log line and
    // not as an exception out of Send.
    huge->PutUtfString("s", std::string(40000, 'x'));
    client.Send(ExtensionRequest{"big", huge, nullptr});  // cannot be encoded
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "already logged in"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "no room"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "request extension big failed"));
    // Nothing of the three reached the server.
    client.Send(LogoutRequest{});
    // The logout serves as an end marker. Three requests in all, with the logout at index 2, mean
    // that none of the refused ones slipped out before it.
    ASSERT_TRUE(PumpUntil(client, [&] { return peer.Received().size() == 3; }));
    EXPECT_EQ(peer.Received()[2].action, 2);
}

TEST_F(ClientFixture, DebugOutputNeverShowsLoginSecrets) {
    LoopbackPeer peer(Server());
    // Capturing starts before the connection is made, so the handshake with its token is covered
    // as well.
    base::LogCapture capture;
    std::vector<std::string> listened;
    // Log listeners get their lines by a way of their own, so these are collected and searched
    // separately.
    client.AddLogListener(base::LogLevel::Debug,
                          [&](const std::string& line) { listened.push_back(line); });
    recorder.Listen(client, {EventType::kConnection, EventType::kLogin});
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    auto params = SFSObject::NewInstance();
    params->PutUtfString("password", "hunter2-secret");
    params->PutUtfString("appleIdToken", "apple-token-xyz");
    params->PutUtfString("appleEmail", "someone@example.org");
    params->PutUtfString("appleDisplayName", "Ayşe Private");
    params->PutUtfString("language", "tr");
    // The user name counts as a secret here too, since it can hold an access token.
    client.Send(LoginRequest{"fb-access-token-abc", "s3cr3t-pass", "", params});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
    // Shows that the login really was logged, along with a harmless parameter. Without this, the
    // checks below would also pass on an empty log.
    EXPECT_TRUE(capture.Contains("sending login"));
    EXPECT_TRUE(capture.Contains("language"));
    // The hash takes the place of the password in the login request, so it must stay out of the
    // log just like the password.
    const std::string hash = Md5Hex(std::string(kToken) + "s3cr3t-pass");
    for (const char* secret : {"hunter2-secret", "apple-token-xyz", "someone@example.org",
                               "Ayşe Private", "fb-access-token-abc", "s3cr3t-pass", kToken}) {
        EXPECT_FALSE(capture.Contains(secret)) << secret;
        for (const auto& line : listened) EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    EXPECT_FALSE(capture.Contains(hash));
}

TEST_F(ClientFixture, LogoutClearsTheModel) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.action == 2) return {FromHex(kLogoutReply)};
        return {};
    }));
    ConnectAndLogin(peer);
    client.Send(LogoutRequest{});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogout) == 1; }));
    EXPECT_EQ(client.MySelf(), nullptr);
    EXPECT_TRUE(client.GetRoomList().empty());
    // Logging out ends the session but not the connection: user and rooms are gone while the
    // socket stays open.
    EXPECT_TRUE(client.IsConnected());
}

// Pushes after login and joining "Lobby" (users al=5 me, bo=7), with the event each raises and
// the model state its listener must already see.
TEST_F(ClientFixture, PushesRaiseTheirEventsWithTheModelUpdated) {
    // Builds a user with player number 0 and one variable. A variable is positional as well: name,
    // type, value and a flag. Type 4 goes with a text here, and further below type 2 goes with an
    // integer and type 0 with null.
    auto userArray = [](std::int32_t id, const char* name) {
        auto user = SFSArray::NewInstance();
        user->AddInt(id);
        user->AddUtfString(name);
        user->AddShort(1);
        user->AddShort(0);
        auto vars = SFSArray::NewInstance();
        auto gender = SFSArray::NewInstance();
        gender->AddUtfString("Gender");
        gender->AddByte(4);
        gender->AddUtfString("f");
        gender->AddBool(false);
        vars->AddSFSArray(gender);
        user->AddSFSArray(vars);
        return user;
    };
    // The handler uses userArray by reference. The peer is declared after it and so is destroyed
    // first, which means the lambda is still there whenever the handler runs.
    LoopbackPeer peer(Server([&](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.action != 4) return {};
        auto p = SFSObject::NewInstance();
        // "Lobby" is no game, so the array ends with the variables and has no spectator numbers.
        auto room = SFSArray::NewInstance();
        room->AddInt(1);
        room->AddUtfString("Lobby");
        room->AddUtfString("default");
        room->AddBool(false);
        room->AddBool(false);
        room->AddBool(false);
        room->AddShort(2);
        room->AddShort(50);
        room->AddSFSArray(SFSArray::NewInstance());
        p->PutSFSArray("r", room);
        auto users = SFSArray::NewInstance();
        users->AddSFSArray(userArray(5, "al"));
        users->AddSFSArray(userArray(7, "bo"));
        p->PutSFSArray("ul", users);
        return {LoopbackPeer::Packet(4, p)};
    }));
    ConnectAndLogin(peer);
    client.Send(JoinRoomRequest{"Lobby"});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kRoomJoin) == 1; }));
    ASSERT_EQ(client.GetUserById(7)->GetVariable("Gender")->GetStringValue(), "f");
    EXPECT_EQ(client.MySelf()->GetVariable("Gender")->GetStringValue(), "f")
        << "own variables come with the join";

    // Creates and fills the parameters in one expression, so that each packet can be written
    // inside its case.
    auto obj = [](std::function<void(SFSObject&)> fill) {
        auto p = SFSObject::NewInstance();
        fill(*p);
        return p;
    };
    // Wraps a single variable in a list, because an update carries a list even for one change.
    auto variableList = [](const char* name, std::uint8_t type, SFSValue value) {
        auto list = SFSArray::NewInstance();
        auto v = SFSArray::NewInstance();
        v->AddUtfString(name);
        v->AddByte(type);
        v->Add(std::move(value));
        v->AddBool(false);
        list->AddSFSArray(v);
        return list;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        const char* event;
        std::function<void(const Event&)> check;  // runs inside the listener
    };
    // The cases run in this order on one connection and build on each other. The unsubscribe needs
    // the group subscribed before it, deleting "Gender" needs the variable from the join, and
    // "user lost" removes "bo", whom the variable and invitation cases look up. A new case that
    // needs "bo" has to go before that one.
    std::vector<Case> cases;
    cases.push_back(
        {"user variables update",
         LoopbackPeer::Packet(12, obj([&](SFSObject& p) {
                                  p.PutInt("u", 7);
                                  p.PutSFSArray("vl", variableList("point", 2, SFSValue::Int(20)));
                              })),
         EventType::kUserVariablesUpdate, [&](const Event& e) {
             EXPECT_EQ(e.GetUser("user"), client.GetUserById(7));
             EXPECT_EQ(e.GetStrings("changedVars"), std::vector<std::string>{"point"});
             EXPECT_EQ(client.GetUserById(7)->GetVariable("point")->GetIntValue(), 20);
         }});
    cases.push_back(
        {"user variable deleted",
         LoopbackPeer::Packet(12, obj([&](SFSObject& p) {
                                  p.PutInt("u", 7);
                                  // Type 0 with a null value deletes the variable. The change is
                                  // still listed by name, though the user no longer has it.
                                  p.PutSFSArray("vl", variableList("Gender", 0, SFSValue::Null()));
                              })),
         EventType::kUserVariablesUpdate, [&](const Event& e) {
             EXPECT_EQ(e.GetStrings("changedVars"), std::vector<std::string>{"Gender"});
             EXPECT_FALSE(client.GetUserById(7)->ContainsVariable("Gender"));
         }});
    cases.push_back({"private message from a stranger",
                     LoopbackPeer::Packet(7, obj([&](SFSObject& p) {
                                              // The same numbers as in outgoing messages: 1 is
                                              // private, 3 is from an administrator.
                                              p.PutByte("t", 1);
                                              p.PutInt("u", 99);
                                              p.PutUtfString("m", "psst");
                                              // The client has no user 99, so the sender comes
                                              // along in the packet. The event's user is made from
                                              // that and is not added to the model.
                                              p.PutSFSArray("sd", userArray(99, "zed"));
                                          })),
                     EventType::kPrivateMessage, [&](const Event& e) {
                         ASSERT_NE(e.GetUser("sender"), nullptr);
                         EXPECT_EQ(e.GetUser("sender")->Name(), "zed");
                         EXPECT_EQ(e.GetString("message"), "psst");
                         // The packet has no "p", and the listener reads the missing data as null.
                         EXPECT_EQ(e.GetObject("data"), nullptr);
                         EXPECT_EQ(client.GetUserById(99), nullptr) << "a stranger is not kept";
                     }});
    cases.push_back({"administrator message",
                     LoopbackPeer::Packet(7, obj([&](SFSObject& p) {
                                              p.PutByte("t", 3);
                                              p.PutUtfString("m", "maintenance");
                                              p.PutSFSObject(
                                                  "p", obj([](SFSObject& d) { d.PutInt("x", 1); }));
                                              p.PutSFSArray("sd", userArray(1, "root"));
                                          })),
                     EventType::kAdminMessage, [&](const Event& e) {
                         EXPECT_EQ(e.GetUser("sender")->Name(), "root");
                         EXPECT_EQ(e.GetObject("data")->GetInt("x"), 1);
                     }});
    cases.push_back({"invitation",
                     LoopbackPeer::Packet(300, obj([&](SFSObject& p) {
                                              // The inviter is sent as an id only and must be
                                              // resolved to the known user "bo". The invitee is
                                              // not sent at all; it is the client's own user.
                                              p.PutInt("ui", 7);
                                              p.PutShort("t", 15);
                                              p.PutInt("ii", 33);
                                              p.PutSFSObject("p", obj([](SFSObject& d) {
                                                                 d.PutUtfString("roomName", "t1");
                                                             }));
                                          })),
                     EventType::kInvitation, [&](const Event& e) {
                         auto invitation = e.GetInvitation("invitation");
                         ASSERT_NE(invitation, nullptr);
                         EXPECT_EQ(invitation->id, 33);
                         EXPECT_EQ(invitation->inviter, client.GetUserById(7));
                         EXPECT_EQ(invitation->invitee, client.MySelf());
                         EXPECT_EQ(invitation->secondsForAnswer, 15);
                         EXPECT_EQ(invitation->params->GetUtfString("roomName"), "t1");
                     }});
    cases.push_back({"group subscribed",
                     LoopbackPeer::Packet(15, obj([&](SFSObject& p) {
                                              p.PutUtfString("g", "salon1");
                                              auto rl = SFSArray::NewInstance();
                                              auto room = SFSArray::NewInstance();
                                              room->AddInt(20);
                                              room->AddUtfString("salon1");
                                              room->AddUtfString("salon1");
                                              room->AddBool(false);
                                              room->AddBool(false);
                                              room->AddBool(false);
                                              room->AddShort(0);
                                              room->AddShort(100);
                                              room->AddSFSArray(SFSArray::NewInstance());
                                              // The rooms of the group come with the reply. They
                                              // must be in the model before the event, and the
                                              // event must hand out the same objects.
                                              rl->AddSFSArray(room);
                                              p.PutSFSArray("rl", rl);
                                          })),
                     EventType::kRoomGroupSubscribe, [&](const Event& e) {
                         EXPECT_EQ(e.GetString("groupId"), "salon1");
                         ASSERT_EQ(e.GetRooms("newRooms").size(), 1u);
                         EXPECT_EQ(client.GetRoomByName("salon1"), e.GetRooms("newRooms")[0]);
                         EXPECT_EQ(client.GetSubscribedGroups().back(), "salon1");
                     }});
    cases.push_back(
        {"group unsubscribed",
         LoopbackPeer::Packet(16, obj([](SFSObject& p) { p.PutUtfString("g", "salon1"); })),
         EventType::kRoomGroupUnsubscribe, [&](const Event& e) {
             EXPECT_EQ(e.GetString("groupId"), "salon1");
             EXPECT_EQ(client.GetRoomByName("salon1"), nullptr);
         }});
    cases.push_back(
        {"subscribe error", LoopbackPeer::Packet(15, obj([](SFSObject& p) {
                                                     // An error code under "ec" turns the reply to an
                                                     // action into its error event: the same action 15
                                                     // reported success above. The texts in "ep" are put
                                                     // into the message for that code, so 24 with
                                                     // "salon2" gives the sentence expected below.
                                                     p.PutShort("ec", 24);
                                                     p.PutUtfStringArray("ep", {"salon2"});
                                                 })),
         EventType::kRoomGroupSubscribeError, [&](const Event& e) {
             EXPECT_EQ(e.GetShort("errorCode"), 24);
             EXPECT_EQ(e.GetString("errorMessage"), "Group salon2 is already subscribed");
         }});
    cases.push_back({"join error", LoopbackPeer::Packet(4, obj([](SFSObject& p) {
                                                            // The same rule for joining: action 4 with a code
                                                            // raises the join error and no join event.
                                                            p.PutShort("ec", 20);
                                                            p.PutUtfStringArray("ep", {"t9"});
                                                        })),
                     EventType::kRoomJoinError, [&](const Event& e) {
                         EXPECT_EQ(e.GetString("errorMessage"), "Room t9 is full");
                     }});
    cases.push_back({"invitation reply", LoopbackPeer::Packet(301, obj([](SFSObject& p) {
                                                                  // The answering user is sent as an id again and
                                                                  // resolved through the model, so "bo" must still be
                                                                  // known here.
                                                                  p.PutInt("ui", 7);
                                                                  p.PutByte("ri", 1);
                                                              })),
                     EventType::kInvitationReply, [&](const Event& e) {
                         EXPECT_EQ(e.GetUser("invitee"), client.GetUserById(7));
                         EXPECT_EQ(e.GetInt("reply"), 1);
                         EXPECT_EQ(e.GetObject("data"), nullptr);
                     }});
    cases.push_back({"user lost",
                     LoopbackPeer::Packet(1002, obj([](SFSObject& p) { p.PutInt("u", 7); })),
                     EventType::kUserExitRoom, [&](const Event& e) {
                         EXPECT_EQ(e.GetUser("user")->Name(), "bo");
                         EXPECT_EQ(e.GetRoom("room"), client.GetRoomByName("Lobby"));
                         EXPECT_EQ(client.GetUserById(7), nullptr);
                         EXPECT_EQ(client.GetRoomByName("Lobby")->UserList().size(), 1u);
                     }});
    cases.push_back({"extension response with a room",
                     LoopbackPeer::Packet(13, obj([](SFSObject& p) {
                                              // The 1 passed to Packet after the parameters is the
                                              // controller, which marks an extension response. The
                                              // parameters have no "p", so the listener gets null.
                                              p.PutUtfString("c", "$LRI");
                                              p.PutInt("r", 1);
                                          }),
                                          1),
                     EventType::kExtensionResponse, [&](const Event& e) {
                         EXPECT_EQ(e.GetString("cmd"), "$LRI");
                         EXPECT_EQ(e.GetObject("params"), nullptr) << "missing params read as null";
                         EXPECT_EQ(e.GetRoom("room"), client.GetRoomById(1));
                     }});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        // The id is kept so that the listener can be taken off after its case. It refers to the
        // local flag and to this case's check. If it stayed, the check for "point" would also run
        // on the later "Gender" update, which raises the same event.
        const int id = client.AddEventListener(c.event, [&](const Event& e) {
            ran = true;
            c.check(e);
        });
        peer.Send(c.packet);
        // A check that never runs would pass unnoticed, so the case fails unless its listener was
        // called.
        ASSERT_TRUE(PumpUntil(client, [&] { return ran; }));
        client.RemoveEventListener(c.event, id);
    }
    // Unknown ids are logged and ignored; the connection stays.
    peer.Send(LoopbackPeer::Packet(777, SFSObject::NewInstance()));
    // Neither the action 777 above nor controller 9 here is known to the client. The valid
    // response sent next shows that reading goes on after both.
    peer.Send(LoopbackPeer::Packet(5, SFSObject::NewInstance(), 9));
    peer.Send(FromHex(kExtensionResponse));
    // The recorder changes only while events are processed, so the count taken after sending is
    // still the old one. It is not zero, because the last case was an extension response too.
    const size_t before = recorder.Count(EventType::kExtensionResponse);
    ASSERT_TRUE(PumpUntil(
        client, [&] { return recorder.Count(EventType::kExtensionResponse) == before + 1; }));
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(ClientFixture, LargeRequestsAreCompressedAndOversizedOnesRefused) {
    LoopbackPeer peer(Server());
    ConnectAndLogin(peer);
    auto params = SFSObject::NewInstance();
    params->PutUtfString("text", std::string(5000, 'a'));  // above the 1024-byte threshold
    client.Send(ExtensionRequest{"big", params, nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return peer.Received().size() == 3; }));
    // The peer records the unpacked request, so the full 5000 characters show that nothing was
    // lost on the way.
    EXPECT_EQ(peer.Received()[2].params->GetSFSObject("p")->GetUtfString("text").size(), 5000u);

    base::LogCapture capture;
    auto random = SFSObject::NewInstance();
    std::vector<std::uint8_t> noise(70000);
    std::uint32_t x = 12345;
    // A fixed formula gives the same noise in every run. The unsigned product wraps around by
    // definition, and the top byte is taken because the low bits of such a generator repeat after
    // a few steps and would compress well.
    for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
    random->PutByteArray("noise", noise);  // incompressible and above the 65536-byte limit
    client.Send(ExtensionRequest{"huge", random, nullptr});
    // The refusal is logged inside Send, so no pumping is needed before looking for it.
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "Message size is too big"));
}

TEST_F(ClientFixture, LagMonitorReportsRoundTrips) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.action == 29) return {FromHex("800014120003000163020000016103001d000170120000")};
        return {};
    }));
    ConnectAndLogin(peer);
    std::vector<int> lags;
    client.AddEventListener(EventType::kPingPong,
                            [&](const Event& e) { lags.push_back(e.GetInt("lagValue")); });
    // A short interval, so that three reports arrive quickly.
    client.EnableLagMonitor(true, std::chrono::milliseconds(20), 3);
    ASSERT_TRUE(PumpUntil(client, [&] { return lags.size() >= 3; }));
    client.EnableLagMonitor(false);
    // On a loopback connection a round trip can take less than a millisecond, so 0 is a valid lag.
    for (int lag : lags) EXPECT_GE(lag, 0);
    // An unasked pong raises nothing.
    const size_t seen = lags.size();
    // An answer may still be on its way when the monitor is switched off. A second of pumping lets
    // it arrive, so that it is not mistaken for a report of the unasked pong below.
    PumpUntil(
        client, [] { return false; }, std::chrono::seconds(1));
    const size_t settled = lags.size();
    peer.Send(FromHex("800014120003000163020000016103001d000170120000"));
    // Sent after the pong as an end marker: once it has arrived, the pong has been handled, and
    // the number of reports must not have changed.
    peer.Send(FromHex(kExtensionResponse));
    ASSERT_TRUE(
        PumpUntil(client, [&] { return recorder.Count(EventType::kExtensionResponse) == 1; }));
    EXPECT_EQ(lags.size(), settled);
    EXPECT_GE(settled, seen);
}

TEST(ClientConnect, ConnectsAgainAfterADisconnect) {
    LoopbackPeer peer(Server());
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client,
                    {EventType::kConnection, EventType::kConnectionLost, EventType::kLogin});
    // The same client and peer are used for both rounds. The recorder isn't emptied in between, so
    // each count must equal the number of the round.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        client.Connect("127.0.0.1", peer.Port(), "Test");
        ASSERT_TRUE(PumpUntil(client, [&] {
            return recorder.Count(EventType::kConnection) == static_cast<size_t>(round);
        }));
        ASSERT_TRUE(recorder.Last(EventType::kConnection)->GetBool("success"));
        client.Send(LoginRequest{"al", "", "", nullptr});
        ASSERT_TRUE(PumpUntil(client, [&] {
            return recorder.Count(EventType::kLogin) == static_cast<size_t>(round);
        }));
        client.Disconnect();
        // Disconnect only queues its report, so this call is needed to deliver it before the next
        // round connects again.
        client.ProcessEvents();
        EXPECT_EQ(client.MySelf(), nullptr);
    }
    EXPECT_EQ(recorder.Count(EventType::kConnectionLost), 2u);
}

TEST(ClientConnect, HandshakeErrorFailsTheConnection) {
    LoopbackPeer peer([](const Envelope&) -> LoopbackPeer::Packets {
        // Any request is answered with an error. Code 0 is a real error here: it is the presence
        // of "ec" that counts, not its value.
        auto p = SFSObject::NewInstance();
        p->PutShort("ec", 0);
        p->PutUtfStringArray("ep", {"1.8.6", "2.0.0"});
        return {LoopbackPeer::Packet(0, p)};
    });
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client, {EventType::kConnection, EventType::kConnectionLost});
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    const Event* result = recorder.Last(EventType::kConnection);
    EXPECT_FALSE(result->GetBool("success"));
    EXPECT_EQ(result->GetShort("errorCode"), 0);
    // The two texts in "ep" fill the places in the message in order: the version sent, then the
    // one required.
    EXPECT_EQ(result->GetString("errorMessage"),
              "Client API version too old: 1.8.6 sent, 2.0.0 required");
    EXPECT_FALSE(client.IsConnected());
    // A connection that never came about can't be lost. The second of pumping gives a wrong second
    // report the time to show up.
    PumpUntil(
        client, [] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(recorder.Count(EventType::kConnectionLost), 0u);
}

// How the end of a connection is reported.
TEST(ClientConnectionLoss, ReasonsFollowTheServerNotice) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> before;  // sent after login, then the peer closes
        std::string reason;
    };
    // Only a notice sent before the end gives a specific reason. A plain drop and data the client
    // can't read are both reported as "unknown".
    const Case cases[] = {
        {"kick notice", {FromHex(kKick)}, "kick"},
        {"idle notice",
         {FromHex("80001a12000300016302000001610303ed000170120001000264720200")},
         "idle"},
        {"ban notice",
         {FromHex("80001a12000300016302000001610303ed000170120001000264720202")},
         "ban"},
        {"dropped", {}, "unknown"},
        {"malformed packet", {FromHex("800005deadbeef00")}, "unknown"},
        {"oversized announced length", {FromHex("88ffffffff")}, "unknown"},
        {"no binary bit", {FromHex("00000312000 0")}, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new peer and client, since the connection ends in all of them.
        LoopbackPeer peer(Server());
        GameServerClient client;
        Recorder recorder;
        recorder.Listen(client,
                        {EventType::kConnection, EventType::kLogin, EventType::kConnectionLost});
        client.Connect("127.0.0.1", peer.Port(), "Test");
        ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
        client.Send(LoginRequest{"al", "", "", nullptr});
        ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
        for (const auto& bytes : c.before) peer.Send(bytes);
        // After a notice, or with nothing sent, the peer ends the connection. After bad data it
        // keeps it open, so the loss can only come from the client giving up by itself.
        if (c.before.empty() || c.reason != "unknown") peer.CloseConnection();
        ASSERT_TRUE(
            PumpUntil(client, [&] { return recorder.Count(EventType::kConnectionLost) == 1; }));
        EXPECT_EQ(recorder.Last(EventType::kConnectionLost)->GetString("reason"), c.reason);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.MySelf(), nullptr);
    }
}

TEST(ClientConnectionLoss, DisconnectReportsManualAtTheNextProcessEvents) {
    LoopbackPeer peer(Server());
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client, {EventType::kConnection, EventType::kConnectionLost});
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    client.Disconnect();
    EXPECT_EQ(recorder.Count(EventType::kConnectionLost), 0u) << "never inside Disconnect";
    // The state changes at once, while the event waits for the next ProcessEvents. Code that asks
    // IsConnected right after Disconnect therefore gets false before any listener has run.
    EXPECT_FALSE(client.IsConnected());
    client.ProcessEvents();
    ASSERT_EQ(recorder.Count(EventType::kConnectionLost), 1u);
    EXPECT_EQ(recorder.Last(EventType::kConnectionLost)->GetString("reason"), "manual");
    // The socket's own end is not reported a second time.
    PumpUntil(
        client, [] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(recorder.Count(EventType::kConnectionLost), 1u);
}

TEST(ClientConnect, FailsAgainstAClosedPortAndTimesOutOnASilentPeer) {
    struct Case {
        const char* name;
        bool listen;
    };
    for (const Case c :
         {Case{"nothing listening", false}, Case{"listener that never answers", true}}) {
        SCOPED_TRACE(c.name);
        std::uint16_t port;
        // Declared outside the branch so that the peer lives until the end of the case; the client
        // has to run into its time limit, not into a closed connection.
        std::unique_ptr<LoopbackPeer> silent;
        if (c.listen) {
            silent = std::make_unique<LoopbackPeer>(
                [](const Envelope&) { return LoopbackPeer::Packets{}; });
            port = silent->Port();
        } else {
            // A port that was free a moment ago.
            asio::io_context io;
            // Port 0 lets the system choose a free port. The acceptor closes at the end of this
            // block, so nothing listens there when the client tries it.
            asio::ip::tcp::acceptor probe(
                io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
            port = probe.local_endpoint().port();
        }
        GameServerClient client;
        // The limit covers the handshake and not just the TCP connection: the silent peer accepts,
        // but sends no reply.
        client.SetConnectTimeout(std::chrono::milliseconds(200));
        Recorder recorder;
        recorder.Listen(client, {EventType::kConnection});
        client.Connect("127.0.0.1", port, "Test");
        // True as soon as Connect returns, before any event is processed.
        EXPECT_TRUE(client.IsConnecting());
        client.Connect("127.0.0.1", port, "Test");  // refused while connecting
        // The 5 seconds here are only a bound for the test and lie far above the 200 ms after
        // which the client must give up. Both cases end in the same event with success set to
        // false.
        ASSERT_TRUE(PumpUntil(
            client, [&] { return recorder.Count(EventType::kConnection) == 1; },
            std::chrono::seconds(5)));
        EXPECT_FALSE(recorder.Last(EventType::kConnection)->GetBool("success"));
        EXPECT_FALSE(client.IsConnecting());
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST(ClientQueue, ThousandEventsArriveInOrderOnTheMainThread) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        // Only the extension request sets off the burst. Each packet carries its number, so that
        // the order can be checked on arrival.
        if (e.controller != 1) return {};
        LoopbackPeer::Packets packets;
        for (int i = 0; i < 1000; ++i) {
            auto p = SFSObject::NewInstance();
            p->PutUtfString("c", "n");
            auto params = SFSObject::NewInstance();
            params->PutInt("i", i);
            p->PutSFSObject("p", params);
            packets.push_back(LoopbackPeer::Packet(13, p, 1));
        }
        return packets;
    }));
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client, {EventType::kConnection, EventType::kLogin});
    std::vector<int> order;
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    client.AddEventListener(EventType::kExtensionResponse, [&](const Event& e) {
        // Once false it stays false, so a single call on another thread is enough to fail the
        // test.
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        order.push_back(e.GetObject("params")->GetInt("i"));
    });
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    client.Send(LoginRequest{"al", "", "", nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
    client.Send(ExtensionRequest{"burst", nullptr, nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return order.size() == 1000; }));
    EXPECT_TRUE(allOnMain);
    // ASSERT stops at the first number out of place; one missing event would otherwise give a
    // failure for each one after it.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(ClientQueue, NothingIsDeliveredAfterRemoveAllEventListeners) {
    LoopbackPeer peer(Server([](const Envelope& e) -> LoopbackPeer::Packets {
        // Both responses are sent together, so that the second can already be waiting when the
        // first is delivered.
        if (e.controller == 1) return {FromHex(kExtensionResponse), FromHex(kExtensionResponse)};
        return {};
    }));
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client, {EventType::kConnection, EventType::kLogin});
    int responses = 0;
    client.AddEventListener(EventType::kExtensionResponse, [&](const Event&) {
        ++responses;
        // Called from inside a listener, so the client must cope with its listeners being removed
        // while it is delivering. The recorder's listeners go as well.
        client.RemoveAllEventListeners();  // also stops the second, already queued response
    });
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    client.Send(LoginRequest{"al", "", "", nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
    client.Send(ExtensionRequest{"twice", nullptr, nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return responses == 1; }));
    // The second response may still be on its way when the first has been counted, so it gets a
    // second to arrive before the final check.
    PumpUntil(
        client, [] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(responses, 1);
}

TEST(ClientQueue, OverflowClosesTheConnectionAsUnknown) {
    // 200 more than the queue holds, so it must overflow as long as nobody takes events out.
    const int burst = static_cast<int>(Transport::kQueueCapacity) + 200;
    LoopbackPeer peer(Server([burst](const Envelope& e) -> LoopbackPeer::Packets {
        if (e.controller != 1) return {};
        // All responses are joined into one block of bytes, so the client also has to split them
        // up again itself.
        std::vector<std::uint8_t> all;
        const auto one = FromHex(kExtensionResponse);
        for (int i = 0; i < burst; ++i) all.insert(all.end(), one.begin(), one.end());
        return {all};
    }));
    GameServerClient client;
    Recorder recorder;
    recorder.Listen(client,
                    {EventType::kConnection, EventType::kLogin, EventType::kConnectionLost});
    size_t responses = 0;
    client.AddEventListener(EventType::kExtensionResponse, [&](const Event&) { ++responses; });
    client.Connect("127.0.0.1", peer.Port(), "Test");
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kConnection) == 1; }));
    client.Send(LoginRequest{"al", "", "", nullptr});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count(EventType::kLogin) == 1; }));
    client.Send(ExtensionRequest{"flood", nullptr, nullptr});
    // Not draining: the network thread fills the queue, then gives up on the connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Only looks at the number of waiting events and must not call ProcessEvents, which would make
    // room in the queue. The count passes the capacity by one: a full queue of responses and then
    // the report of the lost connection, which is let in although the queue is full.
    while (client.PendingEvents() <= Transport::kQueueCapacity &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    client.ProcessEvents();
    // What was queued before the overflow is still delivered, ahead of the loss; the surplus
    // responses are discarded.
    EXPECT_EQ(responses, Transport::kQueueCapacity);
    ASSERT_EQ(recorder.Count(EventType::kConnectionLost), 1u);
    EXPECT_EQ(recorder.Last(EventType::kConnectionLost)->GetString("reason"), "unknown");
}

TEST(ClientQueue, RequestsWhileDisconnectedAreDroppedWithAWarning) {
    GameServerClient client;
    base::LogCapture capture;
    // Sending without a connection must not fail hard; the request is neither kept for later nor
    // reported by an event.
    client.Send(LogoutRequest{});
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "not connected"));
    // ProcessEvents returns how many events it delivered, and 0 shows that the dropped request
    // left nothing behind in the queue.
    EXPECT_EQ(client.ProcessEvents(), 0u);
}

}  // namespace
}  // namespace kolvar::gameserver
