// Groups, salon rooms and joins: subscription rules, join refusals, enter/exit pushes, counts and
// room add/removal to subscribers.

#include <algorithm>

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// Three salons with limits that are easy to reach: caylakvesk is full with two users and asks for
// 1500 chips, beyvesk asks for more than the cases offer, and adminVesk is for staff.
const Json kSalons = Json::parse(R"({
  "salons": [
    {"name": "caylakvesk", "indexNo": 1, "min_entery": 1500, "muc": 2, "bet_range": "1000-10000"},
    {"name": "beyvesk", "indexNo": 2, "min_entery": 150000, "muc": 150},
    {"name": "adminVesk", "indexNo": 3, "min_entery": 0, "staff": true}
  ]
})");

// Loads nothing, so it describes the zone the fixture starts with; tests that call Load replace
// these salons with their own.
TEST_F(ZoneTest, DefaultScenarioHasTheLobbyAndEverySalon) {
    for (const char* name : {"lobby", "caylakvesk", "hanvesk", "beyvesk", "seriSalon", "adminVesk"})
        EXPECT_NE(zone.FindRoomByName(name), nullptr) << name;
    EXPECT_EQ(zone.Groups().size(), 9u);
    EXPECT_EQ(zone.FindRoomByName("caylakvesk")->maxUsers, 150);
    EXPECT_TRUE(zone.FindGroup("adminVesk")->staffOnly);
}

TEST_F(ZoneTest, ALobbyOfMoreThan32767UsersShowsTheLargestShortNotAWrappedCount) {
    Room& lobby = zone.Lobby();
    // The occupants are pushed in directly, because 40000 logins would be slow. Their ids start
    // far above those of real guests, so none can clash with the guest who signs in below.
    for (std::int32_t i = 1; i <= 40000; ++i) lobby.occupants.push_back({900000000 + i, 0});
    // The count is a signed 16-bit field. Without the cap, 40000 would wrap to 40000 - 65536 =
    // -25536.
    EXPECT_EQ(zone.RoomArray(lobby)->GetShort(6), 32767);
    auto reply = Login(Connect(), "asd", "", GuestData());
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ(reply->GetSFSArray("rl")->GetSFSArray(0)->GetShort(6), 32767);
}

// One subscriber, the state of the salon before it comes, and the answer. An error code and a
// refusal are separate outcomes; with neither, the subscription must succeed.
struct SubscribeCase {
    const char* name;
    const char* group;
    std::int64_t chips;
    int privilege;
    int alreadyInSalon;  // users filling the salon room before
    bool twice;
    std::int16_t expectedError;  // on a=15
    bool expectedRefusal;        // "$RSF"
};

class SubscribeRules : public ZoneTest, public ::testing::WithParamInterface<SubscribeCase> {};

// Fills the salon, gives a new guest the row's chips and privilege, and subscribes. An error comes
// as a reply to request 15, while a refusal comes as $RSF with no reply at all.
TEST_P(SubscribeRules, AnswerAsTheSalonDemands) {
    Load(kSalons);
    const SubscribeCase& c = GetParam();
    for (int i = 0; i < c.alreadyInSalon; ++i) {
        const SessionId other = NewGuest();
        Subscribe(other, c.group);
        JoinByName(other, c.group);
    }
    const SessionId s = NewGuest();
    ASSERT_EQ(zone.SetState(
                  Json{{"user", UserOf(s).name}, {"chips", c.chips}, {"privilege", c.privilege}}),
              "");
    // The first subscription has to succeed for the second to be a repeat. Its reply is cleared,
    // so the checks see just the second answer.
    if (c.twice) Subscribe(s, c.group);
    outbox.Clear();
    Subscribe(s, c.group);
    auto replies = outbox.System(s, 15);
    auto refusals = outbox.Extension(s, "$RSF");
    EXPECT_EQ(refusals.size(), c.expectedRefusal ? 1u : 0u);
    if (c.expectedError) {
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(ErrorCode(replies[0]), c.expectedError);
    } else if (c.expectedRefusal) {
        EXPECT_TRUE(replies.empty());
        // A refusal must leave no trace, or the guest would go on to receive the group's news.
        EXPECT_FALSE(UserOf(s).groups.count(c.group));
    } else {
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]->GetUtfString("g"), c.group);
        EXPECT_TRUE(UserOf(s).groups.count(c.group));
    }
}

// Two rows sit at the limits: 1500 chips meet a minimum of 1500, and 149999 are one short of
// 150000. Privileges 3 and 4 open the staff salon but 10 does not, so the rule is not a plain "at
// least" comparison. The full salon has 2 fillers because its muc is 2.
INSTANTIATE_TEST_SUITE_P(
    Zone, SubscribeRules,
    ::testing::Values(
        SubscribeCase{"allowed", "caylakvesk", 5000, 1, 0, false, 0, false},
        SubscribeCase{"exactly_the_minimum", "caylakvesk", 1500, 1, 0, false, 0, false},
        SubscribeCase{"below_minimum", "beyvesk", 149999, 1, 0, false, 0, true},
        SubscribeCase{"unknown_group", "nowhere", 5000, 1, 0, false, 25, false},
        SubscribeCase{"already_subscribed", "caylakvesk", 5000, 1, 0, true, 24, false},
        SubscribeCase{"salon_room_full", "caylakvesk", 5000, 1, 2, false, 0, true},
        SubscribeCase{"staff_salon_for_a_member", "adminVesk", 5000, 1, 0, false, 0, true},
        SubscribeCase{"staff_salon_for_an_operator", "adminVesk", 5000, 4, 0, false, 0, false},
        SubscribeCase{"staff_salon_for_root", "adminVesk", 5000, 3, 0, false, 0, false},
        SubscribeCase{"staff_salon_for_privilege_10", "adminVesk", 5000, 10, 0, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the order, since a client may rely on the salon room being first. Element 3 marks a game
// room, and such an entry has 11 elements instead of 9 because of the spectator counts.
TEST_F(ZoneTest, SubscriptionListsTheSalonRoomFirstThenItsTables) {
    Load(kSalons);
    const SessionId owner = NewGuest();
    Subscribe(owner, "caylakvesk");
    SeatAtNewTable(owner, "caylakvesk", "T1");
    const SessionId s = NewGuest();
    outbox.Clear();
    Subscribe(s, "caylakvesk");
    auto rl = outbox.System(s, 15).at(0)->GetSFSArray("rl");
    ASSERT_EQ(rl->Size(), 2u);
    EXPECT_EQ(rl->GetSFSArray(0)->GetUtfString(1), "caylakvesk");
    EXPECT_FALSE(rl->GetSFSArray(0)->GetBool(3));
    EXPECT_EQ(rl->GetSFSArray(1)->GetUtfString(1), "T1");
    EXPECT_TRUE(rl->GetSFSArray(1)->GetBool(3));
    EXPECT_EQ(rl->GetSFSArray(1)->Size(), 11u) << "game rooms carry spectator counts";
    EXPECT_EQ(rl->GetSFSArray(0)->Size(), 9u);
}

// Unsubscribing without a subscription gets error 26. The same request after subscribing is
// answered with the group, and a table created later is no longer announced.
TEST_F(ZoneTest, UnsubscribeAnswersAndStopsGroupNews) {
    Load(kSalons);
    const SessionId s = NewGuest();
    auto p = SFSObject::NewInstance();
    p->PutUtfString("g", "caylakvesk");
    zone.Received(s, System(16, p));
    EXPECT_EQ(ErrorCode(outbox.System(s, 16).at(0)), 26);
    Subscribe(s, "caylakvesk");
    zone.Received(s, System(16, p));
    // back() is needed because the error from the first attempt is still in front of this answer.
    EXPECT_EQ(outbox.System(s, 16).back()->GetUtfString("g"), "caylakvesk");
    outbox.Clear();
    RoomSpec spec;
    spec.name = "T5";
    spec.group = "caylakvesk";
    spec.isGame = true;
    zone.CreateRoom(spec);
    EXPECT_TRUE(outbox.System(s, 6).empty());
}

// One join by room name; fillers is how many guests enter the salon room before the attempt, and
// an expectedError of 0 means that the join succeeds.
struct JoinCase {
    const char* name;
    const char* room;
    bool subscribe;
    int fillers;
    std::int16_t expectedError;
};

class JoinRules : public ZoneTest, public ::testing::WithParamInterface<JoinCase> {};

// T1 exists in every row, so the refusal to join it by name cannot be mistaken for an unknown
// room.
TEST_P(JoinRules, RefuseOrJoin) {
    Load(kSalons);
    const JoinCase& c = GetParam();
    const SessionId owner = NewGuest();
    Subscribe(owner, "caylakvesk");
    SeatAtNewTable(owner, "caylakvesk", "T1");
    const SessionId s = NewGuest();
    // This comes before the fillers enter, because a full salon refuses the subscription itself.
    // The row for the full room would then get 13 for the missing subscription instead of 20.
    if (c.subscribe) Subscribe(s, "caylakvesk");
    for (int i = 0; i < c.fillers; ++i) {
        const SessionId other = NewGuest();
        Subscribe(other, "caylakvesk");
        JoinByName(other, "caylakvesk");
    }
    // Removes the lobby join from the sign-in, which is also a message 4 and would break the count
    // of one reply.
    outbox.Clear();
    JoinByName(s, c.room);
    auto replies = outbox.System(s, 4);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ErrorCode(replies[0]), c.expectedError);
    if (!c.expectedError) {
        EXPECT_NE(zone.FindRoomByName(c.room)->Find(UserOf(s).id), nullptr);
    }
}

// A table cannot be joined by name even by a subscriber, which is code 28. The lobby row gets 19
// because signing in has already put the guest there.
INSTANTIATE_TEST_SUITE_P(Zone, JoinRules,
                         ::testing::Values(JoinCase{"salon_room", "caylakvesk", true, 0, 0},
                                           JoinCase{"not_subscribed", "caylakvesk", false, 0, 13},
                                           JoinCase{"table_by_name", "T1", true, 0, 28},
                                           JoinCase{"unknown_room", "nowhere", true, 0, 22},
                                           JoinCase{"full_salon_room", "caylakvesk", true, 2, 20},
                                           JoinCase{"lobby_again_is_already_joined", "lobby", false,
                                                    0, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three guests see one move from different places: one stays in the lobby, one is already in the
// salon room, and the third goes from the first to the second.
TEST_F(ZoneTest, JoiningASalonRoomLeavesTheLobbyAndTellsBothRooms) {
    Load(kSalons);
    const SessionId inLobby = NewGuest();
    const SessionId inSalon = NewGuest();
    Subscribe(inSalon, "caylakvesk");
    JoinByName(inSalon, "caylakvesk");
    const SessionId s = NewGuest();
    const std::int32_t id = UserOf(s).id;
    Subscribe(s, "caylakvesk");
    outbox.Clear();
    JoinByName(s, "caylakvesk");

    // Exit from the lobby, leave info, then the join reply.
    EXPECT_EQ(outbox.Trace(s), (std::vector<std::string>{"1004", "ext:$LRI", "4", "1001"}));
    auto lri = outbox.Extension(s, "$LRI").at(0);
    EXPECT_FALSE(lri->GetBool("ig"));
    EXPECT_EQ(lri->GetUtfString("rn"), "lobby");
    auto join = outbox.System(s, 4).at(0);
    auto ul = join->GetSFSArray("ul");
    ASSERT_EQ(ul->Size(), 2u);
    for (size_t i = 0; i < ul->Size(); ++i)
        EXPECT_EQ(ul->GetSFSArray(i)->GetShort(3), 0) << "player id outside games";

    EXPECT_TRUE(outbox.System(inLobby, 1004).empty()) << "the lobby shows no one's comings";
    auto enter = outbox.System(inSalon, 1000);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0]->GetSFSArray("u")->GetInt(0), id);
    // The salon's subscribers get the new count.
    auto counts = outbox.System(inSalon, 1001);
    // There may be several updates, so the last one is read: inSalon and the newcomer make 2.
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back()->GetShort("uc"), 2);
    EXPECT_FALSE(UserOf(s).InRoom(zone.Lobby().id));
}

TEST_F(ZoneTest, JoinWithLeaveNoneKeepsTheLastRoom) {
    Load(kSalons);
    const SessionId s = NewGuest();
    Subscribe(s, "caylakvesk");
    auto p = SFSObject::NewInstance();
    p->PutUtfString("n", "caylakvesk");
    // The value -1 asks to leave no room. Without this key the same join takes the user out of the
    // lobby, as the test above shows.
    p->PutInt("rl", -1);
    zone.Received(s, System(4, p));
    EXPECT_TRUE(UserOf(s).InRoom(zone.Lobby().id));
    EXPECT_TRUE(UserOf(s).InRoom(zone.FindRoomByName("caylakvesk")->id));
}

// The leaver and the one who stays get the same exit message, and the leaver alone is asked about
// for $LRI. "kahve" is the name of the room the SharedRoom helper makes.
TEST_F(ZoneTest, LeaveRoomTellsEveryoneAndSendsLeaveInfo) {
    Load(kSalons);
    const SessionId a = NewGuest();
    const SessionId b = NewGuest();
    const std::int32_t room = SharedRoom({a, b}).id;
    outbox.Clear();
    auto p = SFSObject::NewInstance();
    p->PutInt("r", room);
    zone.Received(a, System(14, p));
    EXPECT_EQ(outbox.System(a, 1004).at(0)->GetInt("u"), UserOf(a).id);
    EXPECT_EQ(outbox.System(b, 1004).at(0)->GetInt("u"), UserOf(a).id);
    EXPECT_EQ(outbox.Extension(a, "$LRI").at(0)->GetUtfString("rn"), "kahve");
    // Leaving a room one is not in changes nothing.
    outbox.Clear();
    // The same request again: the user is no longer in the room, so it must bring neither an error
    // nor a second exit.
    zone.Received(a, System(14, p));
    EXPECT_TRUE(outbox.sent.empty());
}

// Sitting down sets the roomName variable and leaving has to empty it, or others would still see
// the user at T3. "ig" is true here, while it is false for the lobby.
TEST_F(ZoneTest, LeavingATableClearsRoomNameAndSaysItWasAGame) {
    Load(kSalons);
    const SessionId s = NewGuest();
    Subscribe(s, "caylakvesk");
    Room& table = SeatAtNewTable(s, "caylakvesk", "T3");
    ASSERT_EQ(UserOf(s).StringVar("roomName"), "T3");
    auto p = SFSObject::NewInstance();
    p->PutInt("r", table.id);
    outbox.Clear();
    zone.Received(s, System(14, p));
    EXPECT_EQ(UserOf(s).StringVar("roomName"), "");
    EXPECT_TRUE(outbox.Extension(s, "$LRI").at(0)->GetBool("ig"));
}

TEST_F(ZoneTest, TableJoinListsPlayerIdsAndSpectators) {
    Load(kSalons);
    const SessionId owner = NewGuest();
    Subscribe(owner, "caylakvesk");
    Room& table = SeatAtNewTable(owner, "caylakvesk", "T1");
    const SessionId spectator = NewGuest();
    outbox.Clear();
    // Joins through the zone directly, with player id -1 for a spectator and without a
    // subscription to the salon.
    zone.JoinRoom(UserOf(spectator), table, -1);
    auto ul = outbox.System(spectator, 4).at(0)->GetSFSArray("ul");
    ASSERT_EQ(ul->Size(), 2u);
    EXPECT_EQ(ul->GetSFSArray(0)->GetShort(3), 1);
    EXPECT_EQ(ul->GetSFSArray(1)->GetShort(3), -1);
    auto room = outbox.System(spectator, 4).at(0)->GetSFSArray("r");
    // The two people at the table are counted apart: one in element 6 as a player and one in
    // element 9 as a spectator, not 2 in the first.
    EXPECT_EQ(room->GetShort(6), 1) << "user count counts players";
    EXPECT_EQ(room->GetShort(9), 1) << "spectator count";
    // The subscriber count change carries the spectators.
    auto counts = outbox.System(owner, 1001);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back()->GetShort("sc"), 1);
}

// One guest is subscribed but not at the table, the other sits there without a subscription.
// Removal must reach both, while the creation is news for the subscriber alone.
TEST_F(ZoneTest, RoomAddAndRemovalReachSubscribersAndOccupants) {
    Load(kSalons);
    const SessionId subscriber = NewGuest();
    Subscribe(subscriber, "caylakvesk");
    const SessionId other = NewGuest();
    outbox.Clear();
    RoomSpec spec;
    spec.name = "T9";
    spec.group = "caylakvesk";
    spec.isGame = true;
    Room& table = zone.CreateRoom(spec);
    // Copied now, because the reference to the room is not usable after RemoveRoom.
    const std::int32_t id = table.id;
    EXPECT_EQ(outbox.System(subscriber, 6).at(0)->GetSFSArray("r")->GetUtfString(1), "T9");
    EXPECT_TRUE(outbox.System(other, 6).empty());
    zone.JoinRoom(UserOf(other), table, 1);
    outbox.Clear();
    zone.RemoveRoom(id);
    EXPECT_EQ(outbox.System(subscriber, 1003).at(0)->GetInt("r"), id);
    EXPECT_EQ(outbox.System(other, 1003).at(0)->GetInt("r"), id);
    EXPECT_FALSE(UserOf(other).InRoom(id));
}

// The owner gets both variables, a room mate gets the public one, and a subscriber who shares no
// room gets nothing. Room variables go by subscription instead, so the same subscriber does
// receive those.
TEST_F(ZoneTest, VariableUpdatesReachOwnerRoomMatesAndSubscribers) {
    Load(kSalons);
    const SessionId a = NewGuest();
    const SessionId b = NewGuest();
    SharedRoom({a, b});
    const SessionId subscriber = NewGuest();
    Subscribe(subscriber, "caylakvesk");
    auto p = SFSObject::NewInstance();
    p->PutInt("r", zone.Lobby().id);
    zone.Received(subscriber, System(14, p));  // out of the lobby: shares no room with a
    outbox.Clear();
    // The last value in each entry marks the variable as private: gem is open and puv is not,
    // which is why the owner's list has 2 entries and the room mate's has 1.
    zone.SetUserVariables(UserOf(a), {{"gem", SFSValue::Int(5), false},
                                      {"puv", SFSValue::Object(SFSObject::NewInstance()), true}});
    auto own = outbox.System(a, 12).at(0)->GetSFSArray("vl");
    EXPECT_EQ(own->Size(), 2u);
    auto seen = outbox.System(b, 12).at(0)->GetSFSArray("vl");
    ASSERT_EQ(seen->Size(), 1u) << "private variables stay with their owner";
    EXPECT_EQ(seen->GetSFSArray(0)->GetUtfString(0), "gem");
    EXPECT_EQ(seen->GetSFSArray(0)->GetByte(1), 2);
    EXPECT_TRUE(outbox.System(subscriber, 12).empty());

    outbox.Clear();
    Room& salon = *zone.FindRoomByName("caylakvesk");
    zone.SetRoomVariables(salon, {{"chatStatus", SFSValue::Bool(false), false, false}});
    auto update = outbox.System(subscriber, 11);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0]->GetInt("r"), salon.id);
    // Deleting sends the name with type null.
    zone.SetRoomVariables(salon, {{"chatStatus", SFSValue::Null(), false, false}});
    // The first update is still in the outbox, so the deletion is the last one. The name remains
    // with type 0, while the room itself drops the variable.
    auto deleted = outbox.System(subscriber, 11).back()->GetSFSArray("vl")->GetSFSArray(0);
    EXPECT_EQ(deleted->GetUtfString(0), "chatStatus");
    EXPECT_EQ(deleted->GetByte(1), 0);
    EXPECT_EQ(salon.Var("chatStatus"), nullptr);
}

// Variables have fewer types than the values they are made from. Short and Int both become type 2,
// Long and Float become doubles of type 3, and an integer array becomes a general array of type 6.
TEST_F(ZoneTest, VariableArraysUseTheWireVariableTypes) {
    struct Case {
        SFSValue value;
        std::uint8_t type;
        gameserver::SFSDataType wire;
    };
    // 1 << 40 does not fit in 32 bits but is exact in a double, so it is a case where turning a
    // Long into an Int would lose the value.
    const Case cases[] = {
        {SFSValue::Bool(true), 1, gameserver::SFSDataType::Bool},
        {SFSValue::Short(4), 2, gameserver::SFSDataType::Int},
        {SFSValue::Int(4), 2, gameserver::SFSDataType::Int},
        {SFSValue::Long(1LL << 40), 3, gameserver::SFSDataType::Double},
        {SFSValue::Float(1.5f), 3, gameserver::SFSDataType::Double},
        {SFSValue::UtfString("x"), 4, gameserver::SFSDataType::UtfString},
        {SFSValue::Object(SFSObject::NewInstance()), 5, gameserver::SFSDataType::SFSObject},
        {SFSValue::IntArray({1, 2}), 6, gameserver::SFSDataType::SFSArray},
        {SFSValue::Array(SFSArray::NewInstance()), 6, gameserver::SFSDataType::SFSArray},
    };
    for (const auto& c : cases) {
        auto a = Zone::RoomVariableArray({"v", c.value, false, false});
        EXPECT_EQ(a->Size(), 5u);
        EXPECT_EQ(a->GetByte(1), c.type);
        EXPECT_EQ(a->GetElementType(2), c.wire);
    }
    // The type check above does not look inside the array. Here {2, 4} must come out as two
    // separate integers, with 4 at index 1.
    auto rl =
        Zone::RoomVariableArray({"rl", SFSValue::IntArray({2, 4}), false, false})->GetSFSArray(2);
    ASSERT_EQ(rl->Size(), 2u);
    EXPECT_EQ(rl->GetInt(1), 4);
}

}  // namespace
}  // namespace kolvar::server::testing
