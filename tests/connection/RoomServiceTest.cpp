/*
 * Tests the room service and the navigation between salons and tables without a server. A
 * recording service takes each request, Describe turns it into one line of text, and Sent hands
 * over the lines gathered since its last call. The tests play the server's part by dispatching
 * signals or by setting the static registry fields that RoomNavigation works from. Because both
 * the registry and the context root are static, they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <variant>

#include "ConnectionFixture.h"
#include "connection/RoomNavigation.h"
#include "connection/RoomService.h"
#include "connection/SmartFoxJoinAndPlayCommand.h"

namespace kolvar::connection::test {
namespace {

using gameserver::MakeUser;
using gameserver::Request;
using gameserver::SFSObject;

// Records what would go to the server; the user is signed in.
class RecordingSmartFoxService : public ISmartFoxService {
public:
    bool Log() const override { return false; }
    void SetLog(bool) override {}
    bool LogFull() const override { return false; }
    void SetLogFull(bool) override {}
    gameserver::GameServerClient& Client() override { return *client; }
    std::shared_ptr<gameserver::GameServerClient> ClientPtr() override { return client; }
    UserPtr Me() const override { return me; }
    std::shared_ptr<UserSettingsHelper> Settings() const override { return nullptr; }
    SFSObjectPtr Data() const override { return nullptr; }
    std::optional<std::string> Email() const override { return std::nullopt; }
    void SetEmail(std::optional<std::string>) override {}
    void Reset() override {}
    void Connect() override {}
    void Login(const LoginCredentials&) override {}
    void Logout() override {}
    void UpdateSettings() override {}
    void SaveSettings() override {}
    void RequestEmail() override {}
    // Compares names and not ids, so a user with id 70 named 100007 still counts as the signed-in
    // one. A null user is nobody.
    bool IsItMe(const UserPtr& user) const override { return user && user->Name() == me->Name(); }
    bool IsItMe(const std::string& name) const override { return name == me->Name(); }
    bool IsItMe(std::int32_t id) const override { return id == me->Id(); }
    void PurchaseCompleted(const std::string&, const std::string&,
                           const std::optional<std::string>&,
                           const std::optional<std::string>&) override {}
    void Send(Request request, SmartFoxQueueType queue) override {
        // Checked in here so that each test also proves its requests go out with NONE as the
        // queue.
        EXPECT_EQ(queue, SmartFoxQueueType::NONE);
        sent.push_back(std::move(request));
    }
    void ProcessEvents() override {}

    std::shared_ptr<gameserver::GameServerClient> client =
        std::make_shared<gameserver::GameServerClient>();
    // Tests refer to this user by name, in exits and in the seats of a table.
    UserPtr me = MakeUser(7, "100007");
    std::vector<Request> sent;
};

// One line per request: "ext $JR roomId=T12 isSpectator=1 slotId=3", "join A", "leave T1", ...
std::string Describe(const Request& request) {
    // The parts follow a fixed order: command, room if there is one, then the parameters as Keys()
    // lists them. Expected lines therefore depend on the order of the keys too.
    if (auto* e = std::get_if<gameserver::ExtensionRequest>(&request)) {
        std::string line = "ext " + e->command;
        if (e->room) line += " @" + e->room->Name();
        if (e->params)
            for (const auto& key : e->params->Keys()) {
                line += " " + key + "=";
                // Bools print as 1 or 0 and ints in decimal. A key without a type falls to the
                // default branch and is read as a string, like the remaining types.
                switch (e->params->GetType(key).value_or(gameserver::SFSDataType::Null)) {
                    case gameserver::SFSDataType::Bool:
                        line += e->params->GetBool(key) ? "1" : "0";
                        break;
                    case gameserver::SFSDataType::Int:
                        line += std::to_string(e->params->GetInt(key));
                        break;
                    default:
                        line += e->params->GetUtfString(key);
                }
            }
        return line;
    }
    if (auto* s = std::get_if<gameserver::SubscribeRoomGroupRequest>(&request))
        return "subscribe " + s->groupId;
    if (auto* u = std::get_if<gameserver::UnsubscribeRoomGroupRequest>(&request))
        return "unsubscribe " + u->groupId;
    if (auto* j = std::get_if<gameserver::JoinRoomRequest>(&request)) return "join " + j->roomName;
    if (auto* l = std::get_if<gameserver::LeaveRoomRequest>(&request))
        return "leave " + (l->room ? l->room->Name() : "");
    // Only the first invitee is printed, and at() throws if the list is empty. In "invite 100009
    // 10 T5" the 10 is the number of seconds for the answer.
    if (auto* i = std::get_if<gameserver::InviteUsersRequest>(&request))
        return "invite " + i->invitees.at(0)->Name() + " " + std::to_string(i->secondsForAnswer) +
               " " + i->params->GetUtfString("roomName");
    // The reply prints as its number, so kRefuse reads "reply 1".
    if (auto* r = std::get_if<gameserver::InvitationReplyRequest>(&request))
        return "reply " + std::to_string(r->reply) + " " + r->params->GetUtfString("roomName");
    // A request of another kind still yields a line, so it can't slip past a test that expects
    // nothing to be sent.
    return "other";
}

struct ConnectionRooms : ::testing::Test {
    // Declared ahead of root, which is created from it during member initialisation.
    engine::Scene scene;
    engine::SceneObject* root = scene.CreateObject("Bootstrap");
    std::shared_ptr<RecordingSmartFoxService> smartFox =
        std::make_shared<RecordingSmartFoxService>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<IRoomService> rooms;

    void SetUp() override {
        // Must come before the new context and before the registry is filled below, or state from
        // an earlier test would leak in or the new service would be wiped.
        inject::Context::ResetRootForTests();
        ConnectionRegistry::ResetAllForTests();
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{[this](inject::CommandBinder& c,
                                                           inject::InjectionBinder& i,
                                                           inject::MediationBinder&) {
                using inject::Sharing;
                // The context gets the same recorder object the fixture holds, so what the room
                // service sends can be read from smartFox->sent.
                i.BindValue<ISmartFoxService>(smartFox, Sharing::Shared);
                i.BindSingleton<IRoomService, RoomService>(Sharing::Shared);
                // Each entry is a pointer to one instance of the BindSignal template, called below
                // with the injection binder. A signal used by a new test has to be added here.
                for (auto bind :
                     {&BindSignal<SmartFoxExtensionResponseSignal>,
                      &BindSignal<SmartFoxRoomsUpdatedSignal>,
                      &BindSignal<SmartFoxJoinRoomStartedSignal>,
                      &BindSignal<SmartFoxRoomJoinSignal>, &BindSignal<SmartFoxUserEnterRoomSignal>,
                      &BindSignal<SmartFoxRoomGroupSubscribeSignal>,
                      &BindSignal<SmartFoxUserExitRoomSignal>,
                      &BindSignal<SmartFoxRoomRemoveSignal>,
                      &BindSignal<SmartFoxRoomGroupUnsubscribeSignal>,
                      &BindSignal<SmartFoxConnectionLostSignal>})
                    bind(i);
                // The one command bound in this context, run when an exit is dispatched.
                c.Bind<SmartFoxUserExitRoomSignal, UserExitRoomCommand>();
            }});
        // RoomNavigation::Next is static and is given no service, so the recorder is put in the
        // registry as well.
        ConnectionRegistry::SmartFoxService = smartFox;
        rooms = context->Injection().Get<IRoomService>();
    }
    void TearDown() override {
        // The context was built on root, so it goes while the scene still exists.
        context.reset();
        inject::Context::ResetRootForTests();
        ConnectionRegistry::ResetAllForTests();
    }
    template <typename S>
    static void BindSignal(inject::InjectionBinder& i) {
        // A singleton, so Signal<S>() returns the same object on each call and a dispatch from the
        // test reaches the listeners registered on it.
        i.BindSingleton<S>(inject::Sharing::Shared);
    }
    template <typename S>
    std::shared_ptr<S> Signal() {
        return context->Injection().Get<S>();
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const auto& r : smartFox->sent) lines.push_back(Describe(r));
        // Emptying the record makes each call report only what was sent since the one before.
        // Calling Sent and ignoring the result discards those requests.
        smartFox->sent.clear();
        return lines;
    }
    // The event is null, so listeners have only the room to go by.
    void Join(const RoomPtr& room) { Signal<SmartFoxRoomJoinSignal>()->Dispatch(room, EventPtr{}); }
    void Exit(const RoomPtr& room, const UserPtr& user) {
        Signal<SmartFoxUserExitRoomSignal>()->Dispatch(room, user, EventPtr{});
    }
    // Plays the server's word that a room has been left, straight on the signal, as the recording
    // service handles no events.
    void LeftRoomInfo(bool isGame, const std::string& name) {
        auto p = SFSObject::NewInstance();
        p->PutBool("ig", isGame);
        p->PutUtfString("rn", name);
        Signal<SmartFoxExtensionResponseSignal>()->Dispatch("$LRI", p, EventPtr{});
    }
};

using Lines = std::vector<std::string>;

// The last argument of MakeRoom tells a table (true) from a salon (false), and each kind has its
// own current room.
TEST_F(ConnectionRooms, CurrentSalonAndTableAreTheLatestOfTheirKind) {
    auto lobby = MakeRoom(1, "lobby", "default", false);
    auto a = MakeRoom(2, "A", "A", false);
    auto b = MakeRoom(3, "B", "B", false);
    auto t12 = MakeRoom(12, "T12", "A", true);
    Join(lobby);
    Join(a);
    Join(t12);
    // Four joins leave three rooms: the second join of A adds no entry, and A stays the current
    // salon.
    Join(a);  // once only
    EXPECT_EQ(rooms->JoinedRooms().size(), 3u);
    EXPECT_EQ(rooms->CurrentRoom(), a);
    EXPECT_EQ(rooms->CurrentGame(), t12);
    Exit(t12, MakeUser(8, "100008"));
    EXPECT_EQ(rooms->CurrentGame(), t12) << "another user's exit";
    // The id differs from the signed-in user's 7 but the name matches, and the name decides. With
    // T12 gone no table is left.
    Exit(t12, MakeUser(70, "100007"));
    EXPECT_EQ(rooms->CurrentGame(), nullptr);
    // A has not been left, yet B becomes current because it was joined later.
    Join(b);
    EXPECT_EQ(rooms->CurrentRoom(), b);
}

TEST_F(ConnectionRooms, RequestParameters) {
    // Each row makes one call and lists the lines it must produce, where an empty list means
    // nothing may be sent. JoinGame takes a positive slot as a seat, so 3 gives isSpectator=0
    // slotId=3, while 0 and -1 join as a spectator without a slotId. LeaveGame ignores a salon and
    // LeaveRoom ignores a table.
    struct Case {
        std::function<void(IRoomService&)> call;
        Lines expected;
    } cases[] = {
        {[](IRoomService& r) { r.JoinGame("T12", 0); }, {"ext $JR roomId=T12 isSpectator=1"}},
        {[](IRoomService& r) { r.JoinGame("T12", -1); }, {"ext $JR roomId=T12 isSpectator=1"}},
        {[](IRoomService& r) { r.JoinGame("T12", 3); },
         {"ext $JR roomId=T12 isSpectator=0 slotId=3"}},
        {[](IRoomService& r) { r.SpectatorToPlayer(2); }, {"ext $STP slotId=2"}},
        {[](IRoomService& r) { r.RequestRooms(); }, {"ext $GL"}},
        {[](IRoomService& r) { r.PlayNow(); }, {"ext $PN"}},
        {[](IRoomService& r) { r.KickUser(std::string("100009")); }, {"ext $KUFG userName=100009"}},
        {[](IRoomService& r) { r.VoteKick(std::string("100009"), true); },
         {"ext $KU response=1 userName=100009"}},
        {[](IRoomService& r) { r.PauseGame(true, MakeRoom(5, "T5", "A", true)); },
         {"ext $GP @T5 isPause=1"}},
        {[](IRoomService& r) { r.PauseGame(true); }, {}},  // no table
        {[](IRoomService& r) { r.JoinRoom("A"); }, {"join A"}},
        {[](IRoomService& r) { r.SubscribeRoom("A"); }, {"subscribe A"}},
        {[](IRoomService& r) { r.LeaveGame(MakeRoom(5, "T5", "A", true)); }, {"leave T5"}},
        {[](IRoomService& r) { r.LeaveGame(MakeRoom(2, "A", "A", false)); }, {}},
        {[](IRoomService& r) { r.LeaveRoom(MakeRoom(5, "T5", "A", true)); }, {}},
        {[](IRoomService& r) { r.CreateGame(SFSObject::NewInstance()); }, {}},  // no salon joined
        {[](IRoomService& r) {
             r.InviteToGame(MakeRoom(5, "T5", "A", true), MakeUser(9, "100009"));
         },
         {"invite 100009 10 T5"}},
    };
    for (auto& c : cases) {
        c.call(*rooms);
        // Sent also empties the record, so a row can't see the requests of the one before.
        EXPECT_EQ(Sent(), c.expected);
    }
    auto salon = std::make_shared<RoomVO>();
    salon->Name = "seriSalon";
    // With true the request goes out at once. With false the salon is subscribed first, and the
    // wish to play is kept in JoinAndPlayInfo until later.
    rooms->PlayNow(salon, true);
    EXPECT_EQ(Sent(), (Lines{"ext $PNR"}));
    rooms->PlayNow(salon, false);
    EXPECT_EQ(Sent(), (Lines{"subscribe seriSalon"}));
    EXPECT_TRUE(rooms->JoinAndPlayInfo()->PlayNow);
}

TEST_F(ConnectionRooms, OneTableAtATime) {
    // While the user is at T12, both a join to another table and a play now are dropped without a
    // request.
    Join(MakeRoom(12, "T12", "A", true));
    rooms->JoinGame("T13", 1);
    rooms->PlayNow();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ConnectionRooms, StartGameSendsTheUsersSeatAndNothingForASpectator) {
    auto table = MakeRoom(12, "T12", "A", true, 4);
    // A seat is a room variable named slot plus its number, holding an object with the name of the
    // user who sits there.
    auto seat = [](const std::string& name) {
        auto s = SFSObject::NewInstance();
        s->PutUtfString("userName", name);
        return s;
    };
    table->SetVariable(gameserver::Variable::Object("slot1", seat("100008")));
    // The user's name stands in slot3, so slotId=3 is sent. Slot1 belongs to somebody else and
    // must be passed over.
    table->SetVariable(gameserver::Variable::Object("slot3", seat("100007")));
    rooms->StartGame(table);
    EXPECT_EQ(Sent(), (Lines{"ext $SG @T12 slotId=3"}));
    // An empty name frees the seat. The user now sits nowhere at the table, which makes them a
    // spectator, and StartGame sends nothing.
    table->SetVariable(gameserver::Variable::Object("slot3", seat("")));
    rooms->StartGame(table);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ConnectionRooms, InvitationRepliesKeepTheBlockListAcrossConnectionLoss) {
    auto inviter = MakeUser(9, "100009");
    auto invitation = std::make_shared<gameserver::Invitation>();
    invitation->inviter = inviter;
    invitation->params = SFSObject::NewInstance();
    invitation->params->PutUtfString("roomName", "T5");
    // The last argument puts the inviter on the block list, and CanInvite then turns false.
    rooms->InviteReply(invitation, gameserver::InvitationReply::kRefuse, true);
    EXPECT_EQ(Sent(), (Lines{"reply 1 T5"}));
    EXPECT_FALSE(rooms->CanInvite(inviter));
    // Connection loss must leave the block list alone, so the same inviter is still refused
    // afterwards.
    Signal<SmartFoxConnectionLostSignal>()->Dispatch("manual", EventPtr{});
    EXPECT_FALSE(rooms->CanInvite(inviter));
    EXPECT_TRUE(rooms->Rooms().empty());
    // A later reply with false takes the inviter off the list again.
    rooms->InviteReply(invitation, gameserver::InvitationReply::kAccept, false);
    EXPECT_TRUE(rooms->CanInvite(inviter));
}

TEST_F(ConnectionRooms, LeftRoomInfoRunsTheNavigationExceptForMarkedTablesAndTheLobby) {
    // The steps column says whether the navigation runs. SSA7 and lobby are the rows where it must
    // not.
    struct Case {
        bool isGame;
        const char* name;
        bool steps;
    } cases[] = {
        {true, "T4", true}, {true, "SSA7", false}, {false, "lobby", false}, {false, "A", true}};
    for (const auto& c : cases) {
        ConnectionRegistry::joinedGameRoom = MakeRoom(4, "T4", "A", true);
        // Serves as a marker: the navigation sets a pending game type back to 0 when it uses it,
        // so 0 afterwards means it ran and 5 means it did not.
        ConnectionRegistry::nextGameType = 5;
        LeftRoomInfo(c.isGame, c.name);
        EXPECT_EQ(ConnectionRegistry::nextGameType == 0, c.steps) << c.name;
        // Leaving a table clears the joined table even for SSA7, where no step follows. Leaving a
        // salon keeps it.
        EXPECT_EQ(ConnectionRegistry::joinedGameRoom == nullptr, c.isGame) << c.name;
        // Throws away the requests of this row, whose content is checked in other tests.
        Sent();
    }
}

TEST_F(ConnectionRooms, NavigationFromATableInOneSalonToASeatInAnother) {
    // The walk needs four requests, one per step: leave T1, unsubscribe A, subscribe B, join T7.
    // Each waits for the state the one before it brings about, so Next never sends two at once
    // here.
    auto t1 = MakeRoom(1, "T1", "A", true);
    ConnectionRegistry::joinedGroup = "A";
    ConnectionRegistry::joinedGameRoom = t1;
    ConnectionRegistry::nextRoomGroup = "B";
    ConnectionRegistry::nextRoomName = "T7";
    ConnectionRegistry::nextRoomSlot = 2;

    RoomNavigation::Next();
    EXPECT_EQ(Sent(), (Lines{"leave T1"}));
    // The answer itself triggers the next step, with no call to Next from the test.
    LeftRoomInfo(true, "T1");  // the server confirms the table
    EXPECT_EQ(Sent(), (Lines{"unsubscribe A"}));
    ConnectionRegistry::joinedGroup
        .clear();  // the unsubscription arrived; the lobby left the salon room
    LeftRoomInfo(false, "A");
    EXPECT_EQ(Sent(), (Lines{"subscribe B"}));
    ConnectionRegistry::joinedGroup = "B";  // subscribed; the salon room is joined
    // The target salon is now the joined one, so only the table is left to do, with slot 2 as a
    // seat.
    RoomNavigation::Next();
    EXPECT_EQ(Sent(), (Lines{"ext $JR roomId=T7 isSpectator=0 slotId=2"}));
    // The target is cleared along with the last request. Otherwise the next call would join T7
    // again.
    EXPECT_TRUE(ConnectionRegistry::nextRoomName.empty());
    EXPECT_TRUE(ConnectionRegistry::nextRoomGroup.empty());
    RoomNavigation::Next();
    EXPECT_TRUE(Sent().empty()) << "nothing left";
}

TEST_F(ConnectionRooms, NavigationStepsTable) {
    // Slot 0 becomes seat 1 here and -1 means spectator, unlike JoinGame, where 0 is a spectator
    // too. A pending game type wins over salon and table. A table without a salon is joined
    // directly, and with no target nothing is sent even though a salon is joined.
    struct Case {
        std::int32_t gameType;
        std::string group, table;
        std::int32_t slot;
        std::string joinedGroup;
        Lines expected;
    } cases[] = {
        {0, "A", "T5", 0, "A", {"ext $JR roomId=T5 isSpectator=0 slotId=1"}},
        {0, "A", "T5", -1, "A", {"ext $JR roomId=T5 isSpectator=1"}},
        {5, "A", "T5", 0, "", {"ext $PGT gt=5"}},
        {0, "", "", 0, "A", {}},
        {0, "", "T9", 3, "", {"ext $JR roomId=T9 isSpectator=0 slotId=3"}},
    };
    for (const auto& c : cases) {
        // All five fields are set for each row because Next changes some of them as it goes.
        ConnectionRegistry::nextGameType = c.gameType;
        ConnectionRegistry::nextRoomGroup = c.group;
        ConnectionRegistry::nextRoomName = c.table;
        ConnectionRegistry::nextRoomSlot = c.slot;
        ConnectionRegistry::joinedGroup = c.joinedGroup;
        RoomNavigation::Next();
        EXPECT_EQ(Sent(), c.expected) << c.table << " " << c.gameType;
    }
    // Only the game type is used up by this call. Salon and table stay for a later one.
    ConnectionRegistry::nextGameType = 6;
    ConnectionRegistry::nextRoomGroup = "duello6";
    ConnectionRegistry::nextRoomName = "T5";
    RoomNavigation::Next();
    EXPECT_EQ(ConnectionRegistry::nextGameType, 0);
    EXPECT_EQ(ConnectionRegistry::nextRoomName, "T5")
        << "the game type goes first; the target stays";
    EXPECT_EQ(ConnectionRegistry::nextRoomGroup, "duello6");
}

TEST_F(ConnectionRooms, TableCreationThatNeededASalonJoin) {
    auto salonRecord = std::make_shared<RoomVO>();
    salonRecord->Name = "A";
    // The salon has to be in the room list, as CreateGame below is given only its name.
    rooms->SetRooms({salonRecord});
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 1000);
    // Salon A is not joined yet, so the subscription goes out first and the table's settings wait
    // in JoinAndPlayInfo.
    rooms->CreateGame(std::string("A"), settings);
    EXPECT_EQ(Sent(), (Lines{"subscribe A"}));
    ASSERT_NE(rooms->JoinAndPlayInfo(), nullptr);
    EXPECT_EQ(rooms->JoinAndPlayInfo()->Settings, settings);
    // The user leaves the created table: the salon goes with it; another user's exit does nothing.
    auto table = MakeRoom(12, "T12", "A", true);
    Exit(table, MakeUser(8, "100008"));
    EXPECT_TRUE(Sent().empty());
    Exit(table, MakeUser(7, "100007"));
    EXPECT_EQ(Sent(), (Lines{"unsubscribe A"}));
    // The stored info is dropped together with the salon that was joined for the sake of this
    // table.
    EXPECT_EQ(rooms->JoinAndPlayInfo(), nullptr);
}

}  // namespace
}  // namespace kolvar::connection::test
