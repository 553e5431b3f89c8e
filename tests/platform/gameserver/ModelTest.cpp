// The client model and the pieces the application builds itself: users, rooms, variables, events.
#include <gtest/gtest.h>

#include "platform/gameserver/ClientModel.h"
#include "platform/gameserver/ErrorMessages.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/LoginHash.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::gameserver {
namespace {

// Builds the positional array that Room::FromArray reads, so the order of the Add calls is the
// format. Games carry two extra shorts at the end; the 2 among them is what the first test reads
// back through MaxSpectators().
SFSArrayPtr RoomArray(std::int32_t id, const std::string& name, const std::string& group,
                      bool game) {
    auto a = SFSArray::NewInstance();
    a->AddInt(id);
    a->AddUtfString(name);
    a->AddUtfString(group);
    a->AddBool(game);
    a->AddBool(false);
    a->AddBool(false);
    a->AddShort(1);
    a->AddShort(game ? 4 : 100);
    a->AddSFSArray(SFSArray::NewInstance());
    if (game) {
        a->AddShort(0);
        a->AddShort(2);
    }
    return a;
}

// Three rooms share one group and only room 11 is marked joined. Dropping the group must forget
// rooms 10 and 12 and keep 11.
TEST(ClientModel, SubscribedGroupRoomsAreKnownAndForgottenUnlessJoined) {
    ClientModel model;
    model.AddGroup("salon1");
    auto salon = model.AddOrUpdateRoom(Room::FromArray(*RoomArray(10, "salon1", "salon1", false)));
    auto table = model.AddOrUpdateRoom(Room::FromArray(*RoomArray(11, "t1", "salon1", true)));
    model.AddOrUpdateRoom(Room::FromArray(*RoomArray(12, "t2", "salon1", true)));
    ASSERT_EQ(model.GetRoomByName("salon1"), salon) << "the non-game room named like its group";
    EXPECT_FALSE(model.GetRoomByName("salon1")->IsGame());
    EXPECT_EQ(model.GetRoomListFromGroup("salon1").size(), 3u);
    EXPECT_EQ(table->MaxSpectators(), 2);

    // The model holds the very object it returned, so marking it joined here is enough for
    // RemoveGroup to see it.
    table->SetJoined(true);
    model.RemoveGroup("salon1");
    EXPECT_FALSE(model.IsSubscribed("salon1"));
    EXPECT_EQ(model.GetRoomById(10), nullptr);
    EXPECT_EQ(model.GetRoomById(12), nullptr);
    EXPECT_EQ(model.GetRoomById(11), table) << "a joined room stays";
}

// Follows a second user from arrival to removal. Being in a joined room keeps user 2 known, while
// user 1 is kept for being the model's own user.
TEST(ClientModel, UsersAreKeptOnlyWhileTheyShareAJoinedRoomOrAreMe) {
    ClientModel model;
    auto me = std::make_shared<User>(1, "me");
    model.SetMySelf(me);
    EXPECT_TRUE(me->IsItMe());
    auto room = model.AddOrUpdateRoom(Room::FromArray(*RoomArray(5, "t", "g", true)));
    room->SetJoined(true);
    auto other = model.AddOrUpdateUser(std::make_shared<User>(2, "other"));
    room->AddUser(me);
    room->AddUser(other);
    EXPECT_EQ(model.GetUserByName("other"), other);

    // A newer copy of a known user refreshes the same object.
    auto newer = std::make_shared<User>(2, "other");
    // Both changes are made on the copy only. Seeing them on the first object afterwards shows
    // that its contents were updated in place, so pointers held elsewhere stay current.
    newer->SetPrivilegeId(3);
    newer->SetVariable(Variable::Int("point", 9));
    EXPECT_EQ(model.AddOrUpdateUser(newer), other);
    EXPECT_TRUE(other->IsAdmin());
    EXPECT_EQ(other->GetVariable("point")->GetIntValue(), 9);

    // Leaving takes away the only joined room the two users share, so user 2 is forgotten and user
    // 1 remains. The room's own user list is emptied too, although the test still holds the room.
    model.LeaveRoom(room);
    EXPECT_EQ(model.GetUserById(2), nullptr);
    EXPECT_EQ(model.GetUserById(1), me);
    EXPECT_TRUE(room->UserList().empty());

    model.Clear();
    EXPECT_EQ(model.MySelf(), nullptr);
    EXPECT_TRUE(model.GetRoomList().empty());
    EXPECT_TRUE(model.GetUserList().empty());
}

// Leaving table 2 moves the last joined room to lobby 1, the one still joined. Removing the lobby
// then leaves no candidate, and the result is null rather than a stale room.
TEST(ClientModel, LeavingTheLastJoinedRoomFallsBackToAnotherJoinedRoom) {
    ClientModel model;
    auto lobby = model.AddOrUpdateRoom(Room::FromArray(*RoomArray(1, "lobby", "default", false)));
    auto table = model.AddOrUpdateRoom(Room::FromArray(*RoomArray(2, "t", "g", true)));
    lobby->SetJoined(true);
    table->SetJoined(true);
    model.SetLastJoinedRoom(table);
    model.LeaveRoom(table);
    EXPECT_EQ(model.GetLastJoinedRoom(), lobby);
    model.RemoveRoom(1);
    EXPECT_EQ(model.GetLastJoinedRoom(), nullptr);
}

TEST(Variables, WireArraysAndTypes) {
    // The type is compared only for valid cases; in the invalid ones Null merely fills the field.
    struct Case {
        const char* name;
        std::function<void(SFSArray&)> fill;
        bool valid;
        VariableType type;
    };
    // A variable is an array of name, type number and value, with an optional fourth element for
    // the private flag. The cases cover both lengths, then break one element at a time.
    const Case cases[] = {
        {"int",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(2);
             a.AddInt(5);
             a.AddBool(true);
         },
         true, VariableType::Int},
        {"three elements",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(1);
             a.AddBool(true);
         },
         true, VariableType::Bool},
        {"object",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(5);
             a.AddSFSObject(SFSObject::NewInstance());
         },
         true, VariableType::Object},
        {"null deletes",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(0);
             // Type 0 with a null value is well formed: it parses to a Null variable, which is how
             // a deletion is expressed.
             a.AddNull();
             a.AddBool(false);
         },
         true, VariableType::Null},
        {"type mismatch",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(2);
             // The type says int but the value is the string "5". It is rejected, not converted.
             a.AddUtfString("5");
         },
         false, VariableType::Null},
        {"unknown type",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(9);
             a.AddInt(1);
         },
         false, VariableType::Null},
        {"too short",
         [](SFSArray& a) {
             a.AddUtfString("x");
             a.AddByte(2);
         },
         false, VariableType::Null},
        {"name not a string",
         [](SFSArray& a) {
             a.AddInt(1);
             a.AddByte(2);
             a.AddInt(1);
         },
         false, VariableType::Null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFSArray a;
        c.fill(a);
        auto variable = Variable::FromArray(a);
        // An assertion inside the loop ends the whole test, so the trace above is what tells which
        // case stopped it.
        ASSERT_EQ(variable.has_value(), c.valid);
        if (variable) {
            EXPECT_EQ(variable->Type(), c.type);
        }
    }
    SFSArray a;
    a.AddUtfString("x");
    a.AddByte(2);
    a.AddInt(5);
    a.AddBool(true);
    // The fourth element, true, becomes the private flag. Writing the variable back gives the same
    // four elements in the same order.
    EXPECT_TRUE(Variable::FromArray(a)->IsPrivate());
    EXPECT_EQ(Variable::FromArray(a)->ToArray(false)->ToJson(), R"(["x",2,5,true])");
}

TEST(Variables, LocalSetsAndNullRemoves) {
    auto user = MakeUser(0, "robot_R1",
                         {Variable::String("Gender", "m"), Variable::String("screenName", "Ali"),
                          Variable::Int("point", 10)});
    EXPECT_EQ(user->Id(), 0);
    EXPECT_FALSE(user->IsItMe());
    EXPECT_EQ(user->GetVariable("screenName")->GetStringValue(), "Ali");
    // Setting a name that exists replaces its value, so 10 becomes 11 and the count stays at
    // three.
    user->SetVariable(Variable::Int("point", 11));
    EXPECT_EQ(user->GetVariable("point")->GetIntValue(), 11);
    EXPECT_EQ(user->GetVariables().size(), 3u);
    // A Null variable is not stored under its name; it removes the entry, so Gender is no longer
    // contained.
    user->SetVariable(Variable::Null("Gender"));
    EXPECT_FALSE(user->ContainsVariable("Gender"));
    user->SetPrivilegeId(2);
    EXPECT_TRUE(user->IsModerator());

    Room room(3, "t");
    room.SetVariable(Variable::Bool("slot1", true));
    room.SetVariable(Variable::Double("rate", 1.5));
    // Names come back in the order in which they were set, not sorted: "slot1" before "rate".
    EXPECT_EQ(room.VariableNames(), (std::vector<std::string>{"slot1", "rate"}));
    EXPECT_TRUE(room.GetVariable("slot1")->GetBoolValue());
    EXPECT_EQ(room.GetVariable("rate")->GetDoubleValue(), 1.5);
    // Reading a double as an int gives 0, not a truncated 1. The value getters do not convert
    // between these types.
    EXPECT_EQ(room.GetVariable("rate")->GetIntValue(), 0);
}

TEST(Events, ApplicationBuiltUpdateEventReadsLikeAReceivedOne) {
    auto user = MakeUser(0, "x");
    std::vector<std::string> names{"point", "level"};
    // The fields hold different kinds of value, here a user pointer and a list of strings, and
    // each is read back by the getter for its kind.
    Event event = MakeEvent("update", {{"user", user}, {"changedVars", names}});
    EXPECT_EQ(event.Type, "update");
    EXPECT_EQ(event.GetUser("user"), user);
    EXPECT_EQ(event.GetStrings("changedVars"), names);
    // Missing and differently typed fields read as empty.
    EXPECT_EQ(event.GetRoom("room"), nullptr);
    EXPECT_EQ(event.GetString("user"), "");
    // A list of strings read as an int gives 0 and does not throw, so a listener can read a field
    // without checking its type first.
    EXPECT_EQ(event.GetInt("changedVars"), 0);
    EXPECT_TRUE(event.GetRooms("rooms").empty());
    EXPECT_EQ(event.GetObject("data"), nullptr);

    Event numbers =
        MakeEvent("x", {{"errorCode", std::int64_t{4}}, {"success", true}, {"message", "m"}});
    // The number was stored with 64 bits and is read as a short, so here the stored width need not
    // match the getter.
    EXPECT_EQ(numbers.GetShort("errorCode"), 4);
    EXPECT_TRUE(numbers.GetBool("success"));
    EXPECT_EQ(numbers.GetString("message"), "m");
}

TEST(LoginHash, Md5OfTokenAndPassword) {
    // The digest is expected as 32 lowercase hex digits, so the comparison fixes the letter case
    // as well as the value.
    EXPECT_EQ(LoginPasswordHash("0123456789abcdef0123456789abcdef", "secret"),
              "5211df07cd46b5585096e3714f622238");
    EXPECT_EQ(LoginPasswordHash("token", ""), "");
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ErrorMessages, ParametersAreSubstituted) {
    // Parameters are placed by position: "al" fills the user and "Test" the zone.
    EXPECT_EQ(ErrorMessage(6, {"al", "Test"}), "User al is already logged in zone Test");
    EXPECT_EQ(ErrorMessage(14, {"3", "20", "40"}), "Bad room name length (min 3, max 20, got 40)");
    EXPECT_EQ(ErrorMessage(28, {"join tables with $JR"}), "join tables with $JR");
    // With no parameters the placeholder becomes nothing, which leaves the two spaces around it in
    // the text.
    EXPECT_EQ(ErrorMessage(20, {}), "Room  is full");
    EXPECT_EQ(ErrorMessage(43, {"x"}), "");
    EXPECT_EQ(ErrorMessage(-1, {}), "");
    EXPECT_EQ(ErrorMessage(28, {"{0}{0}"}), "{0}{0}")
        << "substituted text is not substituted again";
}

}  // namespace
}  // namespace kolvar::gameserver
