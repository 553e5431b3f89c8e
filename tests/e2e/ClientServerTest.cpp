// The real client against the in-process server over loopback: each request and each push gives
// the right event, with the client's model already updated inside the listener. Every wait is the
// client's own event pump, bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/base/Log.h"
#include "platform/gameserver/GameServerClient.h"
#include "server/GameServer.h"

namespace kolvar::server::e2e {
namespace {

using namespace gameserver;
namespace Ev = gameserver::EventType;

// Tests rely on these values: the salon's name is both a room name and a group id, "ali" and "can"
// are reached by the ids 100001 and 100002, "root" sends the administrator message, and "yasakli"
// carries a ban that must refuse its login.
const Json kScenario = Json::parse(R"({
  "salons": [{"name": "caylakvesk", "indexNo": 1, "min_entery": 0, "bet_range": "1000-10000"}],
  "accounts": [
    {"userName": "100001", "loginName": "ali", "password": "secret", "screenName": "Ali", "playedGames": 50},
    {"userName": "100002", "loginName": "can", "password": "pw", "screenName": "Can", "playedGames": 50},
    {"userName": "100003", "loginName": "root", "password": "rootpw", "screenName": "Kök", "privilege": 3},
    {"userName": "100004", "loginName": "yasakli", "password": "x", "ban": {"reason": "hile"}}
  ]
})");

// One client together with a record of the events it has raised, in order. Events arrive only
// while ProcessEvents runs, so nothing changes here between pumps, and a test must wait on a
// player before it reads that player's new state.
struct Player {
    GameServerClient client;
    std::vector<Event> events;
    // It runs before the event is appended, so Count and Last do not yet include the current event
    // when called from inside it. An empty function is skipped.
    std::function<void(const Event&)> inListener;  // checks run inside the listener

    // The listeners capture this, so a Player must stay at one address for its whole life. The
    // fixture therefore holds each one through a unique_ptr.
    Player() {
        for (const char* type : Ev::kAll)
            client.AddEventListener(type, [this](const Event& e) {
                if (inListener) inListener(e);
                events.push_back(e);
            });
    }
    // Counts over the whole life of the player, not since the last wait. For an event that may
    // have come before, take the count first and wait for one more.
    size_t Count(const std::string& type) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                 [&](const Event& e) { return e.Type == type; }));
    }
    // Searches from the newest event back and returns null if there is none. The pointer goes into
    // the events vector, so the next pump may invalidate it when the vector grows; read what is
    // needed before waiting again.
    const Event* Last(const std::string& type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->Type == type) return &*it;
        return nullptr;
    }
    // Pumps the client until the condition holds; bounded.
    template <typename Condition>
    bool PumpUntil(Condition condition,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        // The steady clock keeps the limit true even if the system time is changed during a wait.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // Pumping comes before the test of the condition, so even a condition that already
            // holds lets one round of pending events through first.
            client.ProcessEvents();
            if (condition()) return true;
            std::this_thread::yield();
        }
        // A timeout only returns false. The caller has to wrap the call in an ASSERT or EXPECT for
        // it to fail the test.
        return false;
    }
    // Since Count is cumulative, the default of 1 returns after one pump if such an event was
    // recorded earlier. After SignedIn one room join is already counted, so the next join needs a
    // count of 2.
    bool WaitFor(const std::string& type, size_t count = 1) {
        return PumpUntil([&] { return Count(type) >= count; });
    }
};

// The login parameters that mark a guest; SignedIn attaches them only for the name "asd".
SFSObjectPtr Guest() {
    auto p = SFSObject::NewInstance();
    p->PutBool("isGuest", true);
    return p;
}

// Starts a fresh server with the scenario for each test and keeps the players it connects.
// Connected, SignedIn and InSalon build on one another: a socket, then a login with the lobby
// joined, then the salon room. They use EXPECT inside, so a failed step is recorded but the test
// body still goes on.
class ClientServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options = ServerOptions::ForTests();
        // The control and HTTP interfaces stay off; the tests call LoadScenario, SetState,
        // SetFault and Push directly on the server object.
        options.controlEnabled = false;
        options.httpEnabled = false;
        server = std::make_unique<GameServer>(options);
        // Start returns an error text, and an empty one means success. The game port is read only
        // after this, when a player connects.
        ASSERT_EQ(server->Start(), "");
        ASSERT_TRUE(server->LoadScenario(Json{{"scenario", kScenario}})["ok"]);
        // Zone state is touched through Run. The lambdas given to it in this fixture capture
        // locals by reference, so they must have finished by the time Run returns. The returned 0
        // is not used.
        server->Run([](Zone& zone) {
            zone.Extensions().Register("$ECHO", ExtensionScope::Zone,
                                       [](server::ExtensionRequest& r) {
                                           // Sends a clone of the parameters back to the sender
                                           // under the same command, which gives tests a round
                                           // trip that depends on no game logic.
                                           r.zone.SendExtension(r.user, "$ECHO", r.params.Clone());
                                       });
            return 0;
        });
    }
    void TearDown() override {
        // The clients go first, while the server is still running to see them leave; stopping the
        // server first would make them lose their connection instead.
        players.clear();
        server->Stop();
    }
    // The returned reference stays valid when more players are added, because the vector moves
    // only the unique_ptrs and not the players they own.
    Player& Connected() {
        players.push_back(std::make_unique<Player>());
        Player& p = *players.back();
        p.client.Connect("127.0.0.1", server->GamePort(), "Kolvar");
        EXPECT_TRUE(p.WaitFor(Ev::kConnection));
        // A refused connection raises the same event type with success false, so the arrival of
        // the event alone proves nothing.
        EXPECT_TRUE(p.Last(Ev::kConnection) && p.Last(Ev::kConnection)->GetBool("success"));
        return p;
    }
    // Signed in and in the lobby.
    Player& SignedIn(const std::string& name = "asd", const std::string& password = "") {
        Player& p = Connected();
        // The default name "asd" logs in as a guest and several such players can be online
        // together, which is why tests call this twice. A second login with the same member name
        // would drop the first one instead.
        p.client.Send(LoginRequest{name, password, "", name == "asd" ? Guest() : nullptr});
        EXPECT_TRUE(p.WaitFor(Ev::kLogin));
        // Waiting for the automatic lobby join as well fixes the starting point: later waits for a
        // room join count on from 1.
        EXPECT_TRUE(p.WaitFor(Ev::kRoomJoin));
        return p;
    }
    // Looks the room up in the player's own model, so two players get separate room objects for
    // the same lobby.
    RoomPtr Lobby(Player& p) { return p.client.GetRoomByName("lobby"); }
    // Into the salon room: the lobby does not show its members to one another.
    RoomPtr InSalon(Player& p) {
        const std::string userName = p.client.MySelf()->Name();
        // Taken before the server moves the user, so the wait below cannot be met by the earlier
        // lobby join.
        const size_t joins = p.Count(Ev::kRoomJoin);
        server->Run([&](Zone& zone) {
            // The join is made on the server, so the player needs no group subscription first,
            // unlike a JoinRoomRequest from the client. Both lookups are dereferenced directly, so
            // the user must be online and the scenario loaded.
            zone.JoinRoom(*zone.FindUserByName(userName), *zone.FindRoomByName("caylakvesk"), 0);
            return 0;
        });
        EXPECT_TRUE(p.WaitFor(Ev::kRoomJoin, joins + 1));
        return p.client.GetRoomByName("caylakvesk");
    }
    // Returns without waiting for the client. The caller must pump until the join event arrives
    // before it uses the table in the client's model.
    void SeatAtTable(Player& p, const std::string& name) {
        const std::string userName = p.client.MySelf()->Name();
        server->Run([&](Zone& zone) {
            RoomSpec spec;
            spec.name = name;
            spec.group = "caylakvesk";
            spec.isGame = true;
            // Two player places leave exactly one for an invited guest once the host is seated.
            spec.maxUsers = 2;
            spec.maxSpectators = 2;
            Room& table = zone.CreateRoom(spec);
            User* u = zone.FindUserByName(userName);
            zone.JoinRoom(*u, table, 1);
            // The user's roomName variable is set by hand, because this direct join bypasses
            // whatever a client request would have gone through.
            zone.SetUserVariables(*u, {{"roomName", SFSValue::UtfString(name), false}});
            return 0;
        });
    }

    // Members are destroyed in reverse order, so the capture, declared first, is still there while
    // the server and the players go away.
    base::LogCapture logs;
    std::unique_ptr<GameServer> server;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(ClientServerTest, GuestLoginGivesTheLoginEventWithTheOwnUserAndItsVariables) {
    Player& p = Connected();
    // Set before the login is sent, since the join event can arrive in the same pump as the login
    // event.
    p.inListener = [&](const Event& e) {
        if (e.Type != Ev::kRoomJoin) return;
        // The model is updated before the listener runs.
        ASSERT_NE(p.client.MySelf(), nullptr);
        EXPECT_TRUE(p.client.MySelf()->ContainsVariable("ugv"));
        EXPECT_EQ(p.client.LastJoinedRoom()->Name(), "lobby");
    };
    p.client.Send(LoginRequest{"asd", "", "", Guest()});
    ASSERT_TRUE(p.WaitFor(Ev::kLogin));
    ASSERT_TRUE(p.WaitFor(Ev::kRoomJoin));
    auto me = p.client.MySelf();
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->IsItMe());
    EXPECT_EQ(me->PrivilegeId(), 0);
    EXPECT_GE(me->Id(), 100001);
    const Variable* screen = me->GetVariable("screenName");
    ASSERT_NE(screen, nullptr);
    // rfind with position 0 can match only at the start, so this tests for the prefix and leaves
    // the rest of the generated guest name open.
    EXPECT_EQ(screen->GetStringValue().rfind("Misafir", 0), 0u);
    EXPECT_TRUE(me->ContainsVariable("puv"));
}

TEST_F(ClientServerTest, MemberLoginChecksThePasswordHash) {
    Player& ok = SignedIn("ali", "secret");
    EXPECT_EQ(ok.client.MySelf()->Id(), 100001);
    // The account gives no privilege, and a member then gets 1, while a guest gets 0.
    EXPECT_EQ(ok.client.MySelf()->PrivilegeId(), 1);

    struct Case {
        const char* name;
        const char* password;
        std::int16_t code;
    };
    // Each refusal has its own code: 3 for a wrong password, 2 for an unknown name and 4 for the
    // banned account. Every case uses a new connection, so each error found by Last belongs to
    // that case.
    for (const Case& c :
         {Case{"ali", "wrong", 3}, Case{"nobody", "x", 2}, Case{"yasakli", "x", 4}}) {
        Player& p = Connected();
        p.client.Send(LoginRequest{c.name, c.password, "", nullptr});
        ASSERT_TRUE(p.WaitFor(Ev::kLoginError)) << c.name;
        EXPECT_EQ(p.Last(Ev::kLoginError)->GetShort("errorCode"), c.code) << c.name;
        EXPECT_EQ(p.client.MySelf(), nullptr);
    }
}

TEST_F(ClientServerTest, RefuseLoginFaultGivesTheBannedCode) {
    // The fault is armed before the client connects, so a guest login that would otherwise succeed
    // is refused with the code given here.
    ASSERT_TRUE(
        server->SetFault(Json{{"fault", "refuse_login"}, {"code", 4}, {"message", "yasak"}})["ok"]);
    Player& p = Connected();
    p.client.Send(LoginRequest{"asd", "", "", Guest()});
    ASSERT_TRUE(p.WaitFor(Ev::kLoginError));
    EXPECT_EQ(p.Last(Ev::kLoginError)->GetShort("errorCode"), 4);
}

TEST_F(ClientServerTest, LogoutClearsTheOwnUser) {
    Player& p = SignedIn();
    p.client.Send(LogoutRequest{});
    ASSERT_TRUE(p.WaitFor(Ev::kLogout));
    EXPECT_EQ(p.client.MySelf(), nullptr);
    EXPECT_TRUE(p.client.IsConnected()) << "the socket stays open after a logout";
}

TEST_F(ClientServerTest, ExtensionRequestComesBackAsAnExtensionResponse) {
    Player& p = SignedIn();
    auto params = SFSObject::NewInstance();
    // The number is larger than 32 bits can hold, so the round trip also shows that a long keeps
    // its full width in both directions.
    params->PutLong("big", 1234567890123);
    params->PutIntArray("cards", {1, 2, 3});
    p.client.Send(gameserver::ExtensionRequest{"$ECHO", params, nullptr});
    ASSERT_TRUE(p.WaitFor(Ev::kExtensionResponse));
    const Event* e = p.Last(Ev::kExtensionResponse);
    EXPECT_EQ(e->GetString("cmd"), "$ECHO");
    auto back = e->GetObject("params");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLong("big"), 1234567890123);
    EXPECT_EQ(back->GetIntArray("cards"), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(ClientServerTest, ExtensionPushFromTheControlInterfaceReachesTheUser) {
    Player& p = SignedIn();
    const std::string user = p.client.MySelf()->Name();
    // The target is chosen by user name, and the client sees the push as an ordinary extension
    // response, with nothing requested beforehand.
    ASSERT_TRUE(server->Push(
        Json{{"to", {{"user", user}}}, {"cmd", "$SM"}, {"params", {{"message", "selam"}}}})["ok"]);
    ASSERT_TRUE(p.WaitFor(Ev::kExtensionResponse));
    EXPECT_EQ(p.Last(Ev::kExtensionResponse)->GetString("cmd"), "$SM");
    EXPECT_EQ(p.Last(Ev::kExtensionResponse)->GetObject("params")->GetUtfString("message"),
              "selam");
}

TEST_F(ClientServerTest, SubscribeAndUnsubscribeGiveTheGroupEventsAndTheSalonRoom) {
    Player& p = SignedIn();
    p.client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomGroupSubscribe));
    EXPECT_EQ(p.Last(Ev::kRoomGroupSubscribe)->GetString("groupId"), "caylakvesk");
    ASSERT_NE(p.client.GetRoomByName("caylakvesk"), nullptr)
        << "the salon room is known after subscribing";

    // A repeated subscription is refused with code 24 and does not count as a second success.
    p.client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomGroupSubscribeError));
    EXPECT_EQ(p.Last(Ev::kRoomGroupSubscribeError)->GetShort("errorCode"), 24);

    p.client.Send(UnsubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomGroupUnsubscribe));
    // The first unsubscribe has removed the group, so this one has nothing to end and gives code
    // 26.
    p.client.Send(UnsubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomGroupUnsubscribeError));
    EXPECT_EQ(p.Last(Ev::kRoomGroupUnsubscribeError)->GetShort("errorCode"), 26);
}

TEST_F(ClientServerTest, JoinAndLeaveGiveEnterAndExitEventsToTheOthers) {
    Player& a = SignedIn();
    Player& b = SignedIn();
    for (Player* p : {&a, &b}) {
        // The subscription must come before the join: a JoinRoomRequest for a room whose group the
        // client has not subscribed to is refused.
        p->client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
        ASSERT_TRUE(p->WaitFor(Ev::kRoomGroupSubscribe));
    }
    a.client.Send(JoinRoomRequest{"caylakvesk"});
    ASSERT_TRUE(a.WaitFor(Ev::kRoomJoin, 2));
    EXPECT_EQ(a.client.LastJoinedRoom()->Name(), "caylakvesk");

    b.inListener = [&](const Event& e) {
        if (e.Type == Ev::kRoomJoin) {
            EXPECT_TRUE(b.client.GetRoomByName("caylakvesk")->ContainsUser(b.client.MySelf()));
        }
    };
    // Taken before b asks to join, so that an enter event already recorded by a cannot satisfy the
    // wait.
    const size_t enters = a.Count(Ev::kUserEnterRoom);
    b.client.Send(JoinRoomRequest{"caylakvesk"});
    ASSERT_TRUE(b.WaitFor(Ev::kRoomJoin, 2));
    ASSERT_TRUE(a.WaitFor(Ev::kUserEnterRoom, enters + 1));
    const Event* enter = a.Last(Ev::kUserEnterRoom);
    EXPECT_EQ(enter->GetUser("user")->Id(), b.client.MySelf()->Id());
    EXPECT_EQ(enter->GetRoom("room")->Name(), "caylakvesk");
    EXPECT_EQ(a.client.GetRoomByName("caylakvesk")->UserList().size(), 2u);

    const size_t exits = a.Count(Ev::kUserExitRoom);
    // b's own leave is confirmed by an extension response, "$LRI" with the room name in "rn", so
    // its count is also taken before the request goes out.
    const size_t answers = b.Count(Ev::kExtensionResponse);
    b.client.Send(LeaveRoomRequest{b.client.GetRoomByName("caylakvesk")});
    ASSERT_TRUE(a.WaitFor(Ev::kUserExitRoom, exits + 1));
    EXPECT_EQ(a.Last(Ev::kUserExitRoom)->GetUser("user")->Id(), b.client.MySelf()->Id());
    ASSERT_TRUE(b.WaitFor(Ev::kExtensionResponse, answers + 1));
    const Event* info = b.Last(Ev::kExtensionResponse);
    EXPECT_EQ(info->GetString("cmd"), "$LRI");
    EXPECT_EQ(info->GetObject("params")->GetUtfString("rn"), "caylakvesk");
    // Read only after the answer has reached b. The room is still known through the subscription,
    // and only b's membership in it is gone.
    EXPECT_FALSE(b.client.GetRoomByName("caylakvesk")->ContainsUser(b.client.MySelf()));
}

TEST_F(ClientServerTest, JoinRefusalsGiveRoomJoinErrors) {
    Player& p = SignedIn();
    // The salon exists on the server, but this client has not subscribed to its group, so the join
    // fails with 13. The unknown name below fails with 22.
    p.client.Send(JoinRoomRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomJoinError));
    EXPECT_EQ(p.Last(Ev::kRoomJoinError)->GetShort("errorCode"), 13);
    p.client.Send(JoinRoomRequest{"nowhere"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomJoinError, 2));
    EXPECT_EQ(p.Last(Ev::kRoomJoinError)->GetShort("errorCode"), 22);
}

TEST_F(ClientServerTest, RoomAddAndRemoveReachSubscribers) {
    Player& p = SignedIn();
    p.client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(p.WaitFor(Ev::kRoomGroupSubscribe));
    // Filled inside the lambda and needed again for the removal, which goes by id and not by name.
    std::int32_t id = 0;
    server->Run([&](Zone& zone) {
        RoomSpec spec;
        spec.name = "T1";
        spec.group = "caylakvesk";
        spec.isGame = true;
        spec.maxUsers = 4;
        id = zone.CreateRoom(spec).id;
        return 0;
    });
    ASSERT_TRUE(p.WaitFor(Ev::kRoomAdd));
    RoomPtr table = p.client.GetRoomByName("T1");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsGame());
    EXPECT_EQ(table->MaxUsers(), 4);
    server->Run([&](Zone& zone) {
        zone.RemoveRoom(id);
        return 0;
    });
    ASSERT_TRUE(p.WaitFor(Ev::kRoomRemove));
    // The model has already dropped the room when the wait returns, so the lookup by name gives
    // null.
    EXPECT_EQ(p.client.GetRoomByName("T1"), nullptr);
}

TEST_F(ClientServerTest, UserCountChangesUpdateTheSubscribersModel) {
    Player& watcher = SignedIn();
    Player& joiner = SignedIn();
    for (Player* p : {&watcher, &joiner}) {
        p->client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
        ASSERT_TRUE(p->WaitFor(Ev::kRoomGroupSubscribe));
    }
    // Holding this one room object through the test shows that the count is updated in place; a
    // replaced object would leave it at 0 and the wait would run out.
    RoomPtr salon = watcher.client.GetRoomByName("caylakvesk");
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->UserCount(), 0);
    joiner.client.Send(JoinRoomRequest{"caylakvesk"});
    // The watcher is not in the salon room: only the count tells it.
    ASSERT_TRUE(watcher.PumpUntil([&] { return salon->UserCount() == 1; }));
    EXPECT_FALSE(salon->ContainsUser(watcher.client.MySelf()));
}

TEST_F(ClientServerTest, VariableUpdatesReachTheModelBeforeTheListeners) {
    Player& a = SignedIn();
    Player& b = SignedIn();
    InSalon(a);
    InSalon(b);
    const std::string aName = a.client.MySelf()->Name();
    const std::int32_t aId = a.client.MySelf()->Id();
    b.inListener = [&](const Event& e) {
        // The filter is needed because b can also get updates about other users, itself included,
        // and those say nothing about a's "gem".
        if (e.Type != Ev::kUserVariablesUpdate || e.GetUser("user")->Id() != aId) return;
        // The value is looked up through b's client and not taken from the event, which proves
        // that the model was changed before the listener ran.
        const Variable* gem = b.client.GetUserById(aId)->GetVariable("gem");
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->GetIntValue(), 77);
    };
    // Variable updates may already have come during the joins, so the wait counts on from here.
    const size_t before = b.Count(Ev::kUserVariablesUpdate);
    ASSERT_TRUE(server->SetState(Json{{"user", aName}, {"vars", {{"gem", 77}}}})["ok"]);
    ASSERT_TRUE(b.WaitFor(Ev::kUserVariablesUpdate, before + 1));
    // The list names just the variable that changed, not everything the user holds.
    EXPECT_EQ(b.Last(Ev::kUserVariablesUpdate)->GetStrings("changedVars"),
              std::vector<std::string>{"gem"});

    // The same entry point sets room variables when it is given a room instead of a user.
    ASSERT_TRUE(server->SetState(Json{{"room", "lobby"}, {"vars", {{"isUpdate", true}}}})["ok"]);
    ASSERT_TRUE(a.WaitFor(Ev::kRoomVariablesUpdate));
    EXPECT_TRUE(Lobby(a)->GetVariable("isUpdate")->GetBoolValue());
}

TEST_F(ClientServerTest, PublicMessagesReachTheRoomTheSenderIncluded) {
    Player& a = SignedIn();
    Player& b = SignedIn();
    RoomPtr salon = InSalon(a);
    InSalon(b);
    // The room is named explicitly with a's own room object, and both players were put into it
    // first. The loop includes a, so the sender must get its own message back.
    a.client.Send(PublicMessageRequest{"merhaba", nullptr, salon});
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitFor(Ev::kPublicMessage));
        const Event* e = p->Last(Ev::kPublicMessage);
        EXPECT_EQ(e->GetString("message"), "merhaba");
        EXPECT_EQ(e->GetUser("sender")->Id(), a.client.MySelf()->Id());
        EXPECT_EQ(e->GetRoom("room")->Name(), "caylakvesk");
    }
}

TEST_F(ClientServerTest, PrivateMessagesReachTheRecipient) {
    Player& ali = SignedIn("ali", "secret");
    Player& can = SignedIn("can", "pw");
    // The recipient is given by id, which for a member equals the number in its userName, here
    // 100002 for "can".
    ali.client.Send(PrivateMessageRequest{"gizli", 100002, nullptr});
    ASSERT_TRUE(can.WaitFor(Ev::kPrivateMessage));
    EXPECT_EQ(can.Last(Ev::kPrivateMessage)->GetString("message"), "gizli");
    EXPECT_EQ(can.Last(Ev::kPrivateMessage)->GetUser("sender")->Id(), 100001);
}

TEST_F(ClientServerTest, AdministratorMessagesFromRootReachEveryone) {
    Player& root = SignedIn("root", "rootpw");
    Player& other = SignedIn();
    // The zone mode carries the message to every signed-in user, the sender too, so both players
    // are checked.
    root.client.Send(AdminMessageRequest{"bakım var", RecipientMode::kToZone, nullptr});
    for (Player* p : {&root, &other}) {
        ASSERT_TRUE(p->WaitFor(Ev::kAdminMessage));
        EXPECT_EQ(p->Last(Ev::kAdminMessage)->GetString("message"), "bakım var");
    }
}

TEST_F(ClientServerTest, InvitationAndAcceptedReplyBetweenTwoClients) {
    Player& host = SignedIn();
    Player& guest = SignedIn();
    for (Player* p : {&host, &guest}) {
        p->client.Send(SubscribeRoomGroupRequest{"caylakvesk"});
        ASSERT_TRUE(p->WaitFor(Ev::kRoomGroupSubscribe));
        p->client.Send(JoinRoomRequest{"caylakvesk"});
        // The second join is the salon; the first was the lobby. The table will be the third.
        ASSERT_TRUE(p->WaitFor(Ev::kRoomJoin, 2));
    }
    SeatAtTable(host, "T1");
    ASSERT_TRUE(host.WaitFor(Ev::kRoomJoin, 3));
    // The host can invite only a user object from its own model, and it knows the guest because
    // both are in the salon, so the joins above must be complete.
    UserPtr invitee = host.client.GetUserById(guest.client.MySelf()->Id());
    ASSERT_NE(invitee, nullptr);
    auto params = SFSObject::NewInstance();
    params->PutUtfString("roomName", "T1");
    host.client.Send(InviteUsersRequest{{invitee}, 10, params});
    ASSERT_TRUE(guest.WaitFor(Ev::kInvitation));
    InvitationPtr invitation = guest.Last(Ev::kInvitation)->GetInvitation("invitation");
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->inviter->Id(), host.client.MySelf()->Id());
    EXPECT_EQ(invitation->secondsForAnswer, 10);
    // The host put only "roomName" into the parameters, so this flag was added before the
    // invitation reached the guest.
    EXPECT_TRUE(invitation->params->GetBool("isSuccess"));

    guest.client.Send(InvitationReplyRequest{invitation, InvitationReply::kAccept, nullptr});
    ASSERT_TRUE(host.WaitFor(Ev::kInvitationReply));
    // An accepted invitation is read as 0 on the host's side.
    EXPECT_EQ(host.Last(Ev::kInvitationReply)->GetInt("reply"), 0);
    ASSERT_TRUE(guest.WaitFor(Ev::kRoomJoin, 3));
    EXPECT_EQ(guest.client.LastJoinedRoom()->Name(), "T1");
    // The host was seated as player 1, so accepting both joins the guest to the table and gives it
    // the free place 2.
    EXPECT_EQ(guest.client.MySelf()->PlayerId(guest.client.LastJoinedRoom()->Id()), 2);

    // Answering the same invitation again is too late.
    guest.client.Send(InvitationReplyRequest{invitation, InvitationReply::kAccept, nullptr});
    ASSERT_TRUE(guest.WaitFor(Ev::kInvitationReplyError));
    EXPECT_EQ(guest.Last(Ev::kInvitationReplyError)->GetShort("errorCode"), 42);
}

TEST_F(ClientServerTest, ASecondSignInKicksTheFirstWithReasonKick) {
    Player& first = SignedIn("ali", "secret");
    // The returned player is not needed. It is the completed login that pushes the first session
    // out, and the first player sees this only when it is pumped below.
    SignedIn("ali", "secret");
    ASSERT_TRUE(first.WaitFor(Ev::kConnectionLost));
    EXPECT_EQ(first.Last(Ev::kConnectionLost)->GetString("reason"), "kick");
}

TEST_F(ClientServerTest, DisconnectionReasonsReachTheClient) {
    struct Case {
        int reason;
        const char* expected;
    };
    for (const Case& c : {Case{0, "idle"}, Case{1, "kick"}, Case{2, "ban"}}) {
        // Armed anew in each round with the next reason. The drop is tied to the "$ECHO" command,
        // so the sign-in before it goes through undisturbed.
        ASSERT_TRUE(server->SetFault(
            Json{{"fault", "drop_after"}, {"after", "$ECHO"}, {"reason", c.reason}})["ok"]);
        Player& p = SignedIn();
        p.client.Send(gameserver::ExtensionRequest{"$ECHO", nullptr, nullptr});
        ASSERT_TRUE(p.WaitFor(Ev::kConnectionLost));
        EXPECT_EQ(p.Last(Ev::kConnectionLost)->GetString("reason"), c.expected);
        // Exactly one response must have been recorded, so the connection is closed only after the
        // pending answer has been delivered.
        EXPECT_EQ(p.Count(Ev::kExtensionResponse), 1u) << "the answer came before the drop";
    }
}

TEST_F(ClientServerTest, DroppingAClientNowGivesItsReasonOrUnknown) {
    struct Case {
        Json reason;
        const char* expected;
    };
    for (const Case& c : {Case{2, "ban"}, Case{Json(), "unknown"}}) {
        Player& p = SignedIn();
        Json fault{{"fault", "drop"}, {"user", p.client.MySelf()->Name()}};
        // A null Json leaves the key out altogether, which is the case that must reach the client
        // as "unknown".
        if (!c.reason.is_null()) fault["reason"] = c.reason;
        ASSERT_TRUE(server->SetFault(fault)["ok"]);
        ASSERT_TRUE(p.WaitFor(Ev::kConnectionLost));
        EXPECT_EQ(p.Last(Ev::kConnectionLost)->GetString("reason"), c.expected);
    }
    // A drop aimed at a user who is not online is refused and not silently accepted.
    EXPECT_FALSE(server->SetFault(Json{{"fault", "drop"}, {"user", "nobody"}})["ok"]);
}

TEST_F(ClientServerTest, ALostClientLeavesTheOthersRoomLists) {
    Player& a = SignedIn();
    Player& b = SignedIn();
    const std::int32_t bId = b.client.MySelf()->Id();
    RoomPtr salon = InSalon(a);
    InSalon(b);
    // b must first be seen in the room; without this wait the later check for null could pass
    // before b had ever appeared there.
    ASSERT_TRUE(a.PumpUntil([&] { return salon->GetUserById(bId) != nullptr; }));
    b.client.Disconnect();
    ASSERT_TRUE(b.WaitFor(Ev::kConnectionLost));
    // A disconnect asked for by the client itself raises the same event as a dropped connection,
    // marked by the reason "manual".
    EXPECT_EQ(b.Last(Ev::kConnectionLost)->GetString("reason"), "manual");
    ASSERT_TRUE(a.PumpUntil([&] { return salon->GetUserById(bId) == nullptr; }));
    EXPECT_EQ(a.Last(Ev::kUserExitRoom)->GetUser("user")->Id(), bId);
}

TEST_F(ClientServerTest, SplitAndBurstStreamsDecodeInOrder) {
    // Set before signing in, so the handshake, the login and the lobby join all arrive in pieces
    // of 5 and must be put together again. The fault is cleared before the burst, which tests the
    // opposite case of many messages at once.
    ASSERT_TRUE(server->SetFault(Json{{"fault", "split"}, {"chunk", 5}})["ok"]);
    Player& p = SignedIn();
    ASSERT_TRUE(server->ClearFault(Json{{"fault", "split"}})["ok"]);
    Json pushes = Json::array();
    for (int i = 0; i < 20; ++i)
        pushes.push_back(Json{
            {"to", {{"user", p.client.MySelf()->Name()}}}, {"cmd", "$N"}, {"params", {{"i", i}}}});
    ASSERT_TRUE(server->Push(Json{{"pushes", pushes}})["ok"]);
    ASSERT_TRUE(p.WaitFor(Ev::kExtensionResponse, 20));
    int expected = 0;
    for (const auto& e : p.events)
        if (e.Type == Ev::kExtensionResponse) {
            // The increment checks the order as well as the number: the first response must carry
            // 0 and the twentieth 19, so a swapped or repeated message fails here.
            EXPECT_EQ(e.GetObject("params")->GetInt("i"), expected++);
        }
}

TEST_F(ClientServerTest, AnUnusedHeaderBitIsToleratedOrEndsTheConnectionCleanly) {
    Player& p = SignedIn();
    ASSERT_TRUE(server->Push(
        Json{{"to", {{"user", p.client.MySelf()->Name()}}}, {"raw", "header_bit"}})["ok"]);
    // Either outcome ends the wait: a response or a lost connection. The branches below then check
    // whichever one came.
    ASSERT_TRUE(p.PumpUntil(
        [&] { return p.Count(Ev::kExtensionResponse) + p.Count(Ev::kConnectionLost) > 0; }));
    if (p.Count(Ev::kConnectionLost)) {
        EXPECT_EQ(p.Last(Ev::kConnectionLost)->GetString("reason"), "unknown");
    } else {
        EXPECT_EQ(p.Last(Ev::kExtensionResponse)->GetString("cmd"), "$RAW");
    }
}

TEST_F(ClientServerTest, DamagedStreamsEndTheConnectionAsUnknown) {
    // Each kind of damage needs its own player, because the connection does not survive it. No
    // extension response may have been raised from the broken data.
    for (const char* raw : {"oversize", "truncated"}) {
        Player& p = SignedIn();
        ASSERT_TRUE(
            server->Push(Json{{"to", {{"user", p.client.MySelf()->Name()}}}, {"raw", raw}})["ok"])
            << raw;
        ASSERT_TRUE(p.WaitFor(Ev::kConnectionLost)) << raw;
        EXPECT_EQ(p.Last(Ev::kConnectionLost)->GetString("reason"), "unknown") << raw;
        EXPECT_EQ(p.Count(Ev::kExtensionResponse), 0u) << raw;
    }
}

TEST_F(ClientServerTest, RefusedConnectionFailsTheConnectionEvent) {
    ASSERT_TRUE(
        server->SetFault(Json{{"fault", "refuse_connection"}, {"mode", "handshake_error"}})["ok"]);
    // The player is made by hand because Connected expects success and would record a failure for
    // the very result wanted here.
    players.push_back(std::make_unique<Player>());
    Player& p = *players.back();
    p.client.Connect("127.0.0.1", server->GamePort(), "Kolvar");
    ASSERT_TRUE(p.WaitFor(Ev::kConnection));
    EXPECT_FALSE(p.Last(Ev::kConnection)->GetBool("success"));
}

}  // namespace
}  // namespace kolvar::server::e2e
