/*
 * Feeds hand-built game server events straight into the service's HandleEvent and checks which
 * typed signal comes out, with what arguments, and what the connection's state holds at the moment
 * listeners run. Tests subscribe on signals taken from the fixture's injection context, so a
 * listener has to be attached before its event is sent. Sign-in goes the same way, as a login
 * event, and gives the service the user that later checks call Me(). The last tests cover room
 * joins, the statics reached through both ConnectionRegistry and framework::SOManager, and the
 * timed return of the pump object.
 */
#include <gtest/gtest.h>

#include <map>

#include "ConnectionFixture.h"
#include "platform/base/Log.h"

namespace kolvar::connection::test {
namespace {

using gameserver::Event;
using gameserver::MakeEvent;
using gameserver::MakeUser;
using gameserver::Room;
using gameserver::SFSObject;
using gameserver::Variable;
namespace Ev = gameserver::EventType;

struct ConnectionClientEvents : ConnectionFixture {
    // Keyed by event type. A key appears when its listener first runs, so right after a clear the
    // size is the number of different signals raised.
    std::map<std::string, int> raised;

    // The generic lambda takes any argument list, so one helper fits signals of every signature.
    // It keeps the name as a pointer and builds the map key only when the signal is raised, so the
    // text must outlive the listener.
    template <typename S>
    void Count(const char* name) {
        Signal<S>()->AddListener([this, name](const auto&...) { ++raised[name]; });
    }
    // Pairs each signal with the event type expected to raise it. A signal missing from this table
    // could be raised by the wrong event without any test here noticing, so a new one needs a line
    // here as well as an event in the first test's list.
    void CountAll() {
        Count<SmartFoxConnectionResultSignal>(Ev::kConnection);
        Count<SmartFoxConnectionLostSignal>(Ev::kConnectionLost);
        Count<SmartFoxLoginResultSignal>(Ev::kLogin);
        Count<SmartFoxLoginErrorSignal>(Ev::kLoginError);
        Count<SmartFoxLogoutResultSignal>(Ev::kLogout);
        Count<SmartFoxPingPongSignal>(Ev::kPingPong);
        Count<SmartFoxUserVariablesUpdateSignal>(Ev::kUserVariablesUpdate);
        Count<SmartFoxUserEnterRoomSignal>(Ev::kUserEnterRoom);
        Count<SmartFoxUserExitRoomSignal>(Ev::kUserExitRoom);
        Count<SmartFoxRoomJoinSignal>(Ev::kRoomJoin);
        Count<SmartFoxRoomJoinErrorSignal>(Ev::kRoomJoinError);
        Count<SmartFoxRoomAddSignal>(Ev::kRoomAdd);
        Count<SmartFoxRoomRemoveSignal>(Ev::kRoomRemove);
        Count<SmartFoxRoomGroupSubscribeSignal>(Ev::kRoomGroupSubscribe);
        Count<SmartFoxRoomGroupSubscribeErrorSignal>(Ev::kRoomGroupSubscribeError);
        Count<SmartFoxRoomGroupUnsubscribeSignal>(Ev::kRoomGroupUnsubscribe);
        Count<SmartFoxRoomGroupUnsubscribeErrorSignal>(Ev::kRoomGroupUnsubscribeError);
        Count<SmartFoxRoomVariablesUpdateSignal>(Ev::kRoomVariablesUpdate);
        Count<SmartFoxInvitationSignal>(Ev::kInvitation);
        Count<SmartFoxInvitationReplySignal>(Ev::kInvitationReply);
        Count<SmartFoxInvitationReplyErrorSignal>(Ev::kInvitationReplyError);
        Count<SmartFoxAdminMessageSignal>(Ev::kAdminMessage);
        Count<SmartFoxPrivateMessageSignal>(Ev::kPrivateMessage);
        Count<SmartFoxPublicMessageSignal>(Ev::kPublicMessage);
        Count<SmartFoxExtensionResponseSignal>(Ev::kExtensionResponse);
    }
    // Signs in user id 7 with the name "100007"; the identity test depends on both values. The
    // variables travel on the user object, which is how the settings test delivers its settings.
    void SignIn(std::vector<Variable> vars = {}) {
        service->HandleEvent(MakeEvent(Ev::kLogin, {{"user", MakeUser(7, "100007", vars)}}));
    }
};

// The list below holds one event for each of the signals counted by CountAll, so every listener is
// expected to fire for its own event and stay silent for the others.
TEST_F(ConnectionClientEvents, EachEventRaisesExactlyItsSignal) {
    CountAll();
    auto room = std::make_shared<Room>(3, "caylakvesk", "caylakvesk");
    auto user = MakeUser(9, "100009");
    // The list must hold at least one name, because variable updates with an empty list raise no
    // signal.
    const Names changed{"b_p"};
    // All events go to the same service in this order. Connection loss stands last, since handling
    // it forgets the signed-in user and replaces the client.
    const std::vector<Event> events = {
        MakeEvent(Ev::kConnection, {{"success", true}}),
        MakeEvent(Ev::kLogin, {{"user", user}}),
        MakeEvent(Ev::kLoginError, {{"errorCode", std::int64_t{2}}, {"errorMessage", "x"}}),
        MakeEvent(Ev::kLogout),
        MakeEvent(Ev::kPingPong, {{"lagValue", std::int64_t{40}}}),
        MakeEvent(Ev::kUserVariablesUpdate, {{"user", user}, {"changedVars", changed}}),
        MakeEvent(Ev::kUserEnterRoom, {{"room", room}, {"user", user}}),
        MakeEvent(Ev::kUserExitRoom, {{"room", room}, {"user", user}}),
        MakeEvent(Ev::kRoomJoin, {{"room", room}}),
        MakeEvent(Ev::kRoomJoinError, {{"errorCode", std::int64_t{20}}}),
        MakeEvent(Ev::kRoomAdd, {{"room", room}}),
        MakeEvent(Ev::kRoomRemove, {{"room", room}}),
        MakeEvent(Ev::kRoomGroupSubscribe, {{"groupId", "caylakvesk"}}),
        MakeEvent(Ev::kRoomGroupSubscribeError, {{"errorCode", std::int64_t{24}}}),
        MakeEvent(Ev::kRoomGroupUnsubscribe, {{"groupId", "caylakvesk"}}),
        MakeEvent(Ev::kRoomGroupUnsubscribeError, {{"errorCode", std::int64_t{26}}}),
        MakeEvent(Ev::kRoomVariablesUpdate, {{"room", room}, {"changedVars", changed}}),
        MakeEvent(Ev::kInvitation, {{"invitation", std::make_shared<gameserver::Invitation>()}}),
        MakeEvent(Ev::kInvitationReply, {{"invitee", user}, {"reply", std::int64_t{1}}}),
        MakeEvent(Ev::kInvitationReplyError, {{"errorCode", std::int64_t{42}}}),
        MakeEvent(Ev::kAdminMessage, {{"sender", user}, {"message", "m"}}),
        MakeEvent(Ev::kPrivateMessage, {{"sender", user}, {"message", "m"}}),
        MakeEvent(Ev::kPublicMessage, {{"room", room}, {"sender", user}, {"message", "m"}}),
        MakeEvent(Ev::kExtensionResponse, {{"cmd", "$XYZ"}}),
        MakeEvent(Ev::kConnectionLost, {{"reason", "idle"}}),
    };
    // Clearing before each event keeps counts from an earlier one out of the size check.
    for (const auto& e : events) {
        raised.clear();
        service->HandleEvent(e);
        // The size is checked first because operator[] on the next line inserts a missing key with
        // 0, which would make an empty map look as if one signal had been raised.
        EXPECT_EQ(raised.size(), 1u) << e.Type;
        EXPECT_EQ(raised[e.Type], 1) << e.Type;
    }
}

// Each listener appends one line of text, and the whole list is compared at the end. That checks
// values, order and number of calls together, and since no frame is run in between, the signals
// have to be raised without waiting for the loop.
TEST_F(ConnectionClientEvents, SignalsCarryTheEventsValues) {
    std::vector<std::string> seen;
    // The code is stored in the event as a 64-bit integer and reaches the listener as a 16-bit
    // one. The event itself is passed along too, so its type can be read here.
    Signal<SmartFoxLoginErrorSignal>()->AddListener(
        [&](std::int16_t code, const std::string& message, const EventPtr& e) {
            seen.push_back("login error " + std::to_string(code) + " " + message + " " + e->Type);
        });
    Signal<SmartFoxRoomJoinErrorSignal>()->AddListener(
        [&](std::int16_t code, const std::string& message, const EventPtr&) {
            seen.push_back("join error " + std::to_string(code) + " " + message);
        });
    Signal<SmartFoxPingPongSignal>()->AddListener(
        [&](std::int32_t lag, const EventPtr&) { seen.push_back("lag " + std::to_string(lag)); });
    // The reply event sent below has no data entry, and the listener must then get a null object,
    // which gives " none".
    Signal<SmartFoxInvitationReplySignal>()->AddListener(
        [&](const UserPtr& invitee, std::int32_t reply, const SFSObjectPtr& data, const EventPtr&) {
            seen.push_back("reply " + invitee->Name() + " " + std::to_string(reply) +
                           (data ? " data" : " none"));
        });
    Signal<SmartFoxConnectionLostSignal>()->AddListener(
        [&](const std::string& reason, const EventPtr& e) {
            seen.push_back("lost " + reason + " " + e->GetString("reason"));
        });
    // Only the sign of the seconds is tested, as the event sets no time. The expected "connected
    // no after" therefore asks for zero or more, even when the connection failed.
    Signal<SmartFoxConnectionResultSignal>()->AddListener(
        [&](bool ok, float seconds, const EventPtr&) {
            seen.push_back(std::string("connected ") + (ok ? "yes" : "no") +
                           (seconds >= 0 ? " after" : " before"));
        });
    Signal<SmartFoxRoomGroupSubscribeSignal>()->AddListener(
        [&](const std::string& group, const std::vector<RoomPtr>& rooms, const EventPtr&) {
            seen.push_back("subscribed " + group + " " + std::to_string(rooms.size()));
        });
    // Code 4 with the message "banned" becomes "login error 4 banned loginError", the last word
    // being the event's own type string.
    service->HandleEvent(
        MakeEvent(Ev::kLoginError, {{"errorCode", std::int64_t{4}}, {"errorMessage", "banned"}}));
    service->HandleEvent(
        MakeEvent(Ev::kRoomJoinError, {{"errorCode", std::int64_t{32}}, {"errorMessage", "full"}}));
    service->HandleEvent(MakeEvent(Ev::kPingPong, {{"lagValue", std::int64_t{87}}}));
    service->HandleEvent(MakeEvent(
        Ev::kInvitationReply, {{"invitee", MakeUser(3, "100003")}, {"reply", std::int64_t{1}}}));
    service->HandleEvent(MakeEvent(Ev::kConnection, {{"success", false}}));
    // The rooms are passed as a typed vector under "newRooms"; the listener must receive both,
    // which gives "subscribed hanvesk 2".
    service->HandleEvent(
        MakeEvent(Ev::kRoomGroupSubscribe,
                  {{"groupId", "hanvesk"},
                   {"newRooms", std::vector<RoomPtr>{MakeRoom(1, "hanvesk", "hanvesk", false),
                                                     MakeRoom(2, "T2", "hanvesk", true)}}}));
    // The reason is read once from the argument and once from the event, hence "lost idle idle".
    service->HandleEvent(MakeEvent(Ev::kConnectionLost, {{"reason", "idle"}}));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"login error 4 banned loginError", "join error 32 full",
                                        "lag 87", "reply 100003 1 none", "connected no after",
                                        "subscribed hanvesk 2", "lost idle idle"}));
}

// An update that names no changed variable is swallowed for users and rooms alike, so listeners
// may count on at least one name.
TEST_F(ConnectionClientEvents, EmptyChangedNameListsRaiseNothing) {
    CountAll();
    auto room = std::make_shared<Room>(3, "T1", "caylakvesk");
    service->HandleEvent(MakeEvent(Ev::kUserVariablesUpdate,
                                   {{"user", MakeUser(1, "1")}, {"changedVars", Names{}}}));
    service->HandleEvent(
        MakeEvent(Ev::kRoomVariablesUpdate, {{"room", room}, {"changedVars", Names{}}}));
    EXPECT_TRUE(raised.empty());
    // The same room event with two names does get through, with the names in the order they were
    // sent. This shows that the silence above came from the empty list and not from the event
    // type.
    Names received;
    Signal<SmartFoxRoomVariablesUpdateSignal>()->AddListener(
        [&](const RoomPtr&, const Names& names, const EventPtr&) { received = names; });
    service->HandleEvent(MakeEvent(Ev::kRoomVariablesUpdate,
                                   {{"room", room}, {"changedVars", Names{"slot2", "CKP"}}}));
    EXPECT_EQ(received, (Names{"slot2", "CKP"}));
}

// Signing in comes first so that Me() has a user who can stand in for the sender.
TEST_F(ConnectionClientEvents, MissingValuesAreStoodInAsTheSignalsPromise) {
    SignIn();
    UserPtr publicSender;
    // The starting values are the opposite of what is expected: privateData starts as an object
    // and must become null, while the other two start null and must become objects. A listener
    // that never ran would therefore be caught.
    SFSObjectPtr adminData, privateData = SFSObject::NewInstance(), extensionParams;
    Signal<SmartFoxPublicMessageSignal>()->AddListener(
        [&](const RoomPtr&, const UserPtr& sender, const std::string&, const EventPtr&) {
            publicSender = sender;
        });
    Signal<SmartFoxAdminMessageSignal>()->AddListener([&](const UserPtr&, const std::string&,
                                                          const SFSObjectPtr& d,
                                                          const EventPtr&) { adminData = d; });
    Signal<SmartFoxPrivateMessageSignal>()->AddListener([&](const UserPtr&, const std::string&,
                                                            const SFSObjectPtr& d,
                                                            const EventPtr&) { privateData = d; });
    Signal<SmartFoxExtensionResponseSignal>()->AddListener(
        [&](const std::string&, const SFSObjectPtr& p, const EventPtr&) { extensionParams = p; });

    service->HandleEvent(
        MakeEvent(Ev::kPublicMessage, {{"sender", MakeUser(0, "")}, {"message", "selam"}}));
    EXPECT_EQ(publicSender, service->Me()) << "a nameless sender is the signed-in user";
    // Without this reset the next check would pass on the sender left over from the message
    // before.
    publicSender.reset();
    service->HandleEvent(MakeEvent(Ev::kPublicMessage, {{"message", "selam"}}));
    EXPECT_EQ(publicSender, service->Me()) << "a missing sender too";
    service->HandleEvent(MakeEvent(Ev::kAdminMessage, {{"message", "duyuru"}}));
    // An assert, because the next line dereferences the pointer. Missing admin data arrives as an
    // empty object, unlike that of private messages.
    ASSERT_NE(adminData, nullptr);
    EXPECT_TRUE(adminData->IsEmpty());
    service->HandleEvent(MakeEvent(Ev::kPrivateMessage, {{"message", "hi"}}));
    EXPECT_EQ(privateData, nullptr) << "private messages keep missing data as none";
    service->HandleEvent(MakeEvent(Ev::kExtensionResponse, {{"cmd", "$TP"}}));
    ASSERT_NE(extensionParams, nullptr);
}

// Each case sets the group beforehand, sends one event for "beyvesk" and compares what the
// listener saw. Subscribing writes the group, while unsubscribing or failing to subscribe clears
// it. After a failed unsubscribe it is still "beyvesk", since the user has not left.
TEST_F(ConnectionClientEvents, JoinedGroupIsWrittenBeforeListenersRun) {
    struct Case {
        const char* type;
        std::string before;
        std::string seen;  // joinedGroup inside the listener
    } cases[] = {
        {Ev::kRoomGroupSubscribe, "", "beyvesk"},
        {Ev::kRoomGroupUnsubscribe, "beyvesk", ""},
        {Ev::kRoomGroupSubscribeError, "beyvesk", ""},
        {Ev::kRoomGroupUnsubscribeError, "beyvesk", "beyvesk"},
    };
    std::string seen;
    // Reads the static at the moment the signal is raised. Reading it after HandleEvent returned
    // would not show whether the write came before or after the listeners.
    auto record = [&](const auto&...) { seen = ConnectionRegistry::joinedGroup; };
    Signal<SmartFoxRoomGroupSubscribeSignal>()->AddListener(record);
    Signal<SmartFoxRoomGroupUnsubscribeSignal>()->AddListener(record);
    Signal<SmartFoxRoomGroupSubscribeErrorSignal>()->AddListener(record);
    Signal<SmartFoxRoomGroupUnsubscribeErrorSignal>()->AddListener(record);
    for (const auto& c : cases) {
        ConnectionRegistry::joinedGroup = c.before;
        // Two of the cases expect an empty group, so a marker text is needed to tell that result
        // from a listener that was not called.
        seen = "<not raised>";
        service->HandleEvent(MakeEvent(c.type, {{"groupId", "beyvesk"}}));
        EXPECT_EQ(seen, c.seen) << c.type;
    }
}

// The login user carries an object variable "settings" with sound 0, which must show up both in
// the service's settings and as master volume 0 on the host. The loss must then undo the sign-in
// before its listeners run.
TEST_F(ConnectionClientEvents, LoginSetsTheUserSettingsAndVolumeAndLossForgetsThem) {
    auto settings = SFSObject::NewInstance();
    settings->PutInt("sound", 0);
    SignIn({Variable::Object("settings", settings)});
    ASSERT_NE(service->Me(), nullptr);
    EXPECT_EQ(service->Settings()->Sound(), 0);
    EXPECT_EQ(host->masterVolume, 0.0f);
    ASSERT_NE(service->Data(), nullptr);

    // Kept only to compare addresses. It must not be dereferenced after the loss, when the client
    // it points to may be gone.
    auto* before = &service->Client();
    // Starts as the signed-in user, so finding null later proves that the listener ran and that
    // the user was already forgotten by then.
    UserPtr meInListener = service->Me();
    gameserver::GameServerClient* clientInListener = nullptr;
    Signal<SmartFoxConnectionLostSignal>()->AddListener([&](const std::string&, const EventPtr&) {
        meInListener = service->Me();
        clientInListener = &service->Client();
    });
    // Gives the loss something to clear; otherwise the empty email at the end would prove nothing.
    service->SetEmail("a@b.c");
    service->HandleEvent(MakeEvent(Ev::kConnectionLost, {{"reason", "kick"}}));
    EXPECT_EQ(meInListener, nullptr) << "the reset runs before the signal";
    EXPECT_NE(clientInListener, before) << "a new client replaced the old";
    EXPECT_EQ(service->Settings(), nullptr);
    EXPECT_EQ(service->Email(), std::nullopt);
}

// Before sign-in nobody matches, not even the user about to sign in. Afterwards an equal name or
// an equal id is enough: (99, "100007") matches by name and (7, "x") by id, while (8, "100008")
// shares neither. A null user is answered with false.
TEST_F(ConnectionClientEvents, IdentityTests) {
    EXPECT_FALSE(service->IsItMe(MakeUser(7, "100007")));
    EXPECT_FALSE(service->IsItMe(std::string("100007")));
    SignIn();
    EXPECT_TRUE(service->IsItMe(MakeUser(99, "100007"))) << "another object with the same name";
    EXPECT_TRUE(service->IsItMe(MakeUser(7, "x"))) << "the same id";
    EXPECT_FALSE(service->IsItMe(MakeUser(8, "100008")));
    EXPECT_FALSE(service->IsItMe(UserPtr{}));
    EXPECT_TRUE(service->IsItMe(std::int32_t{7}));
}

// A step of the navigation leaves its trace in nextGameType, which goes from 5 to 0. It stays 5
// for the room named "lobby" and for the game room "T12", and is used up only by "caylakvesk".
TEST_F(ConnectionClientEvents, OnlyJoiningAnOrdinaryRoomAdvancesTheNavigation) {
    struct Case {
        const char* name;
        bool game;
        bool advances;
    } cases[] = {{"lobby", false, false}, {"T12", true, false}, {"caylakvesk", false, true}};
    for (const auto& c : cases) {
        ConnectionRegistry::nextGameType = 5;  // the first step would consume it
        auto room = MakeRoom(4, c.name, "g", c.game);
        service->HandleEvent(MakeEvent(Ev::kRoomJoin, {{"room", room}}));
        EXPECT_EQ(ConnectionRegistry::nextGameType == 0, c.advances) << c.name;
    }
}

// Values are written through one class and read through the other, in both directions, to show
// that the two names reach the same storage.
TEST_F(ConnectionClientEvents, TheSharedStateIsTheConnectionsOwn) {
    framework::SOManager::nextGameType = 6;
    framework::SOManager::next();  // the step machine the connection installed
    EXPECT_EQ(ConnectionRegistry::nextGameType, 0);
    ConnectionRegistry::joinedGroup = "hanvesk";
    framework::SOManager::Reset();
    EXPECT_TRUE(ConnectionRegistry::joinedGroup.empty());
    EXPECT_EQ(framework::SOManager::Client.get(), &service->Client());
    // The service is cast to its interface before void*, because a base part can lie at a
    // different address from the whole object and void* has no type left to adjust by.
    EXPECT_EQ(framework::SOManager::SmartFoxService.get(),
              static_cast<void*>(static_cast<ISmartFoxService*>(service.get())));
}

TEST_F(ConnectionClientEvents, DisablingThePumpObjectReenablesItHalfASecondLater) {
    engine::SceneObject* pump = service->PumpObject();
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->Name(), "SmartFoxView");
    loop.Tick(1.0 / 60);
    root->SetActive(false);
    pump->SetActive(false);
    loop.Advance(0.4);
    EXPECT_FALSE(pump->ActiveSelf());
    loop.Advance(0.2);
    EXPECT_TRUE(pump->ActiveSelf());
    EXPECT_TRUE(root->ActiveSelf());
}

}  // namespace
}  // namespace kolvar::connection::test
