/*
 * Builds rooms in memory from hand-set variables and checks what the room, settings and seat
 * readers make of them. TableRoom makes the room, Seat makes the object stored under a slot
 * variable, and the tests pass these to GameRoomHelper and compare the answers. The tests share no
 * state and need no fixture. The rule they keep returning to is that missing or mistyped data
 * gives a default or an empty optional instead of an error.
 */
#include <gtest/gtest.h>

#include "connection/UserHelper.h"
#include "table/GameRoomHelper.h"

namespace kolvar::table {
namespace {

using gameserver::Room;
using gameserver::SFSObject;
using gameserver::Variable;

RoomPtr TableRoom(std::string name, std::vector<Variable> vars = {}) {
    auto room = std::make_shared<Room>(7, std::move(name));
    for (auto& v : vars) room->SetVariable(std::move(v));
    return room;
}

// slotId is 2 whichever variable the object is stored under, so a test picks a seat by the
// variable's name ("slot1", "slot2"). An empty userName makes the seat a free one.
SFSObjectPtr Seat(std::string userName, std::string gender = "m", int point = 0) {
    auto o = SFSObject::NewInstance();
    o->PutInt("slotId", 2);
    o->PutUtfString("userName", std::move(userName));
    o->PutUtfString("Gender", std::move(gender));
    o->PutInt("point", point);
    return o;
}

TEST(TableRoomReaders, MissingRoomVariablesGiveTheirDefaults) {
    auto bare = TableRoom("Masa");
    // The null room goes through the same checks as the room without variables, so callers may
    // pass either and get equal defaults.
    for (const auto& room : {bare, RoomPtr{}}) {
        EXPECT_EQ(GameRoomHelper::OwnerSlot(room), 1) << "no rosi: the owner sits at seat 1";
        EXPECT_EQ(GameRoomHelper::Canak(room), 0);
        EXPECT_EQ(GameRoomHelper::PlayerToShareCardId(room), 0);
        EXPECT_FALSE(GameRoomHelper::IsStarted(room));
        EXPECT_FALSE(GameRoomHelper::Settings(room).has_value());
        EXPECT_EQ(GameRoomHelper::TakenSeatCount(room), 0);
        for (int n = 1; n <= 4; ++n) EXPECT_FALSE(GameRoomHelper::Seat(room, n).has_value());
    }
    // A variable of the wrong type reads as missing.
    auto mistyped = TableRoom("Masa", {Variable::String("rosi", "3"), Variable::Bool("CKP", true),
                                       Variable::Int("settings", 5), Variable::Int("slot1", 1)});
    // rosi holds the string "3" here, so getting 1 instead of 3 shows that text is not converted
    // to a number.
    EXPECT_EQ(GameRoomHelper::OwnerSlot(mistyped), 1);
    EXPECT_EQ(GameRoomHelper::Canak(mistyped), 0);
    EXPECT_FALSE(GameRoomHelper::Settings(mistyped).has_value());
    EXPECT_FALSE(GameRoomHelper::Seat(mistyped, 1).has_value());

    auto set = TableRoom(
        "Masa", {Variable::Int("rosi", 3), Variable::Int("CKP", 500), Variable::Bool("$GS", true)});
    EXPECT_EQ(GameRoomHelper::OwnerSlot(set), 3);
    EXPECT_EQ(GameRoomHelper::Canak(set), 500);
    EXPECT_TRUE(GameRoomHelper::IsStarted(set));
}

TEST(TableRoomReaders, TableNumberFromTheRoomName) {
    // Digits are joined even across letters, so "M1a2" gives 12. A minus sign spoils the number:
    // "Masa-2" gives 0, neither 2 nor -2. A name without digits also gives 0.
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"Masa27", 27}, {"masaXYZ27", 27}, {"27", 27},  {"Masa", 0},
                 {"Masa-2", 0},  {"", 0},           {"M1a2", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(GameRoomHelper::No(TableRoom(c.name)), c.expected) << c.name;
    EXPECT_EQ(GameRoomHelper::No(nullptr), 0);
}

TEST(TableRoomReaders, SettingsAndTheirOptionalFlags) {
    auto settings = SFSObject::NewInstance();
    settings->PutInt("type", 2);
    settings->PutInt("point", 1000);
    settings->PutInt("timer", 15);
    settings->PutInt("gs", 101);
    settings->PutBool("duello", true);
    auto room = TableRoom("Masa1", {Variable::Object("settings", settings)});

    auto reader = GameRoomHelper::Settings(room);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->Type(), 2);
    EXPECT_EQ(reader->Points(), 1000);
    EXPECT_EQ(reader->Timer(), 15);
    EXPECT_EQ(reader->Score(), 101);
    EXPECT_TRUE(reader->IsDuello());
    EXPECT_FALSE(reader->ShowStartWithRobotButton());
    // Without "boolArr" every creator option is off.
    EXPECT_FALSE(reader->GeneralChat());
    EXPECT_FALSE(reader->InvitationOnly());
    EXPECT_FALSE(reader->BotsActive());

    // Readers read the room as it is now, never a copy taken earlier.
    auto options = SFSObject::NewInstance();
    options->PutBool("cb1", true);
    options->PutBool("cb4", true);
    options->PutBool("cb5", false);
    // The object already stored in the room is edited in place, and the reader made before the
    // edit must see it. A reader that cached its options when constructed would fail the next two
    // checks.
    settings->PutSFSObject("boolArr", options);
    EXPECT_TRUE(reader->GeneralChat());
    EXPECT_TRUE(reader->InvitationOnly());
    EXPECT_FALSE(reader->SpectatorChat());
    EXPECT_FALSE(reader->BotsActive());

    GameRoomSettingsHelper none(nullptr);
    EXPECT_EQ(none.Timer(), 0);
    EXPECT_FALSE(none.GeneralChat());
}

TEST(TableRoomReaders, SeatsFreeTakenAndOutsideTheTable) {
    auto room =
        TableRoom("Masa3", {Variable::Object("slot1", Seat("100001", "f", 2500)),
                            Variable::Object("slot2", Seat("")), Variable::Int("slots", 3)});
    auto taken = GameRoomHelper::Seat(room, 1);
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->IsFree());
    EXPECT_EQ(taken->UserId(), "100001");
    EXPECT_EQ(taken->Gender(), "f");
    EXPECT_EQ(taken->Points(), 2500);
    EXPECT_EQ(taken->Room, room);

    auto free = GameRoomHelper::Seat(room, 2);
    // A free seat still has a value and is told apart by IsFree; an empty optional means there is
    // no such seat object at all. Callers have to check both.
    ASSERT_TRUE(free.has_value());
    EXPECT_TRUE(free->IsFree());

    // 3 and 4 are valid seat numbers without a variable in this room, while 0, -1 and 5 lie
    // outside the four seats.
    for (int n : {0, -1, 3, 4, 5}) EXPECT_FALSE(GameRoomHelper::Seat(room, n).has_value()) << n;
    // Both seat objects hold a user name (the free one an empty one); "slots" is no seat object.
    EXPECT_EQ(GameRoomHelper::TakenSeatCount(room), 2);

    GameRoomSeatHelper empty(room, nullptr);
    EXPECT_EQ(empty.Id(), 0);
    // Without a seat object the user id is absent, not an empty string.
    EXPECT_EQ(empty.UserId(), std::nullopt);
    EXPECT_TRUE(empty.IsFree());
    EXPECT_FALSE(empty.IsPaused());
}

TEST(TableRoomReaders, SeatHolderAsAStandAloneUser) {
    auto room = TableRoom("Masa3", {Variable::Object("slot1", Seat("guest_77", "f", 1200))});
    auto user = GameRoomHelper::Seat(room, 1)->GetAsUser();
    ASSERT_TRUE(user);
    // The seat object stores a name but no numeric user id, so the user built from it has id 0.
    EXPECT_EQ(user->Id(), 0);
    EXPECT_EQ(user->Name(), "guest_77");
    // Nor does it store a separate screen name, so the user name is shown.
    EXPECT_EQ(connection::UserHelper::ScreenName(user), "guest_77");
    EXPECT_EQ(connection::UserHelper::Gender(user), "f");
    ASSERT_NE(user->GetVariable("point"), nullptr);
    EXPECT_EQ(user->GetVariable("point")->GetIntValue(), 1200);
}

}  // namespace
}  // namespace kolvar::table
