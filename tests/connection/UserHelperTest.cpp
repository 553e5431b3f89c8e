/*
 * Checks the static readers of UserHelper and the settings object of UserSettingsHelper against
 * users built in memory, with no server or client involved. UserWith builds a user from a variable
 * list, a privilege and a name, and Object builds the nested settings value that some of those
 * variables carry. Many cases pin down what a reader returns when a variable is missing, has
 * another type, or holds an object without the wanted key, since these give different defaults.
 * The friend test also depends on the static SOManager::myFriendList, which it fills and empties
 * itself.
 */
#include <gtest/gtest.h>

#include "connection/ConnectionRegistry.h"
#include "connection/UserHelper.h"
#include "connection/UserSettingsHelper.h"

namespace kolvar::connection {
namespace {

using gameserver::MakeUser;
using gameserver::SFSObject;
using gameserver::UserPtr;
using gameserver::Variable;

// The id is 1 for every user built here, so two users in one test differ only by name, privilege
// and variables.
UserPtr UserWith(std::vector<Variable> vars, std::int16_t privilege = 0,
                 std::string name = "100001") {
    auto user = MakeUser(1, std::move(name), vars);
    user->SetPrivilegeId(privilege);
    return user;
}

gameserver::SFSObjectPtr Object(std::initializer_list<std::pair<const char*, int>> ints) {
    auto o = SFSObject::NewInstance();
    for (auto [k, v] : ints) o->PutInt(k, v);
    return o;
}

TEST(ConnectionUserHelper, RoomNumberFromTheTableName) {
    struct Case {
        std::optional<std::string> roomName;
        int expected;
    } cases[] = {{"Masa12", 12},    {"T7", 7}, {"abcXYZ", 0}, {"T1-2", 0},
                 {std::nullopt, 0}, {"", 0},   {"t0042", 42}};
    // The number counts only when it ends the name after letters: "Masa12" gives 12 and "t0042"
    // gives 42 with its leading zeros dropped, while the dash in "T1-2" makes the result 0 instead
    // of 1 or 2.
    for (const auto& c : cases) {
        std::vector<Variable> vars;
        // A nullopt case leaves the variable off the user, while the empty string sets it with no
        // text. Both must read as 0, but they arrive there from different input.
        if (c.roomName) vars.push_back(Variable::String("roomName", *c.roomName));
        EXPECT_EQ(UserHelper::RoomNo(UserWith(vars)), c.expected) << c.roomName.value_or("<none>");
    }
    EXPECT_EQ(UserHelper::RoomNo(nullptr), 0);
}

TEST(ConnectionUserHelper, CanLeaveFollowsClUnlessRoot) {
    struct Case {
        std::int16_t privilege;
        std::optional<bool> cl;
        bool expected;
    } cases[] = {{3, false, true},
                 {0, std::nullopt, true},
                 {0, false, false},
                 {0, true, true},
                 {5, false, false}};
    // A false "cl" holds back privileges 0 and 5 but not 3, so the exemption belongs to that one
    // value and does not extend to higher privileges. Without "cl" the answer is true.
    for (const auto& c : cases) {
        std::vector<Variable> vars;
        if (c.cl) vars.push_back(Variable::Bool("cl", *c.cl));
        EXPECT_EQ(UserHelper::CanLeave(UserWith(vars, c.privilege)), c.expected) << c.privilege;
    }
    // A string under "cl" is treated like a missing variable, so the default of true applies.
    EXPECT_TRUE(UserHelper::CanLeave(UserWith({Variable::String("cl", "no")})));  // wrong type
}

TEST(ConnectionUserHelper, DefaultsForMissingAndMistypedVariables) {
    auto bare = UserWith({});
    EXPECT_EQ(UserHelper::ScreenName(bare), std::nullopt);
    EXPECT_EQ(UserHelper::Points(bare), 0);
    EXPECT_EQ(UserHelper::Gems(nullptr), 0);
    EXPECT_FALSE(UserHelper::IsVIP(bare));
    EXPECT_FALSE(UserHelper::TableChat(bare));
    EXPECT_EQ(UserHelper::PermanantGiftId(bare), 1);
    EXPECT_EQ(UserHelper::TemporaryGiftId(bare), 1);
    EXPECT_EQ(UserHelper::PhotoThb(UserWith({Variable::String("profile", "x")})), std::nullopt);

    // The details object is present but holds only an unrelated key, so the gift id still falls
    // back to 1, as it does for a user with no details.
    auto details = SFSObject::NewInstance();
    details->PutSFSObject("other", SFSObject::NewInstance());
    EXPECT_EQ(UserHelper::PermanantGiftId(UserWith({Variable::Object("details", details)})), 1)
        << "no gift";
    // Once the gift object exists the fallback changes: the missing "p" reads as 0, not 1, while
    // "t" gives its stored 4.
    auto gift = SFSObject::NewInstance();
    gift->PutInt("t", 4);
    details->PutSFSObject("gift", gift);
    auto withGift = UserWith({Variable::Object("details", details)});
    EXPECT_EQ(UserHelper::PermanantGiftId(withGift), 0) << "a present gift without p reads 0";
    EXPECT_EQ(UserHelper::TemporaryGiftId(withGift), 4);

    auto chips = SFSObject::NewInstance();
    // Five billion does not fit in 32 bits, so this fails if the points are narrowed to an int
    // anywhere on the way.
    chips->PutLong("p", 5'000'000'000LL);
    EXPECT_EQ(UserHelper::Points(UserWith({Variable::Object("b_p", chips)})), 5'000'000'000LL);
    auto profile = SFSObject::NewInstance();
    profile->PutUtfString("thb", "http://h/a.png");
    EXPECT_EQ(UserHelper::PhotoThb(UserWith({Variable::Object("profile", profile)})),
              "http://h/a.png");
    EXPECT_EQ(UserHelper::PhotoBig(UserWith({Variable::Object("profile", profile)})), std::nullopt);
    // The two silence levels are told apart by value: 1 silences the room only, and 2 is needed
    // for the wider check to be true.
    EXPECT_TRUE(UserHelper::IsChatRoomSilenced(UserWith({Variable::Int("isSilent", 1)})));
    EXPECT_FALSE(UserHelper::IsChatAllSilenced(UserWith({Variable::Int("isSilent", 1)})));
    EXPECT_TRUE(UserHelper::IsChatAllSilenced(UserWith({Variable::Int("isSilent", 2)})));
}

TEST(ConnectionUserHelper, CanSeeHiddenUsersByPrivilege) {
    auto visible = [](int v) { return Variable::Object("settings", Object({{"isVisible", v}})); };
    struct Case {
        std::int16_t who;
        std::int16_t user;
        int isVisible;  // -1: no settings
        bool expected;
    } cases[] = {
        {5, 0, 0, true},                    // an operator sees a hidden player
        {0, 0, 0, false},                   // a player does not
        {5, 3, 0, false},                   // a hidden root is seen by nobody
        {3, 3, 0, false}, {3, 9, 0, true},  // root sees every hidden non-root
        {0, 0, 1, true},                    // visible
        {0, 5, -1, true},                   // no settings object
        {4, 7, 0, false},                   // a higher operator hidden from a lower one
    };
    for (const auto& c : cases) {
        std::vector<Variable> vars;
        // A value of -1 adds no settings variable at all, which must count as visible, whereas a
        // stored 0 means hidden.
        if (c.isVisible >= 0) vars.push_back(visible(c.isVisible));
        // The viewer is built without variables, so the outcome rests on the two privileges and on
        // the target's own setting.
        EXPECT_EQ(UserHelper::CanSee(UserWith({}, c.who), UserWith(vars, c.user)), c.expected)
            << c.who << " sees " << c.user;
    }
}

TEST(ConnectionUserHelper, IsFriendReadsTheSignedInUsersMapWhateverUserIsPassed) {
    // The list is keyed by user name. "200" is the only friend, so the calls below succeed or fail
    // by the second argument alone, even when the first is null or is itself "200".
    framework::SOManager::myFriendList = {{"200", {}}};
    EXPECT_TRUE(UserHelper::IsFriend(UserWith({}, 0, "999"), "200"));
    EXPECT_TRUE(UserHelper::IsFriend(nullptr, UserWith({}, 0, "200")));
    EXPECT_FALSE(UserHelper::IsFriend(UserWith({}, 0, "200"), "999"));
    // The list is static and outlives this test, so an entry left here would leak into later tests
    // in the same process.
    framework::SOManager::myFriendList.clear();
}

TEST(ConnectionUserSettings, DefaultsWithoutObjectAndZeroForMissingKeys) {
    UserSettingsHelper none(UserWith({}));
    EXPECT_EQ(none.Sound(), 1);
    EXPECT_EQ(none.Visible(), 1);
    EXPECT_EQ(none.Font(), std::nullopt);
    none.SetSound(0);
    EXPECT_EQ(none.Sound(), 1) << "setters do nothing without an object";

    // With a settings object present, a missing number reads as 0 rather than the 1 given when the
    // whole object is absent. Only "sound" is stored, so Invitation shows this.
    UserSettingsHelper some(UserWith({Variable::Object("settings", Object({{"sound", 0}}))}));
    EXPECT_EQ(some.Sound(), 0);
    EXPECT_EQ(some.Invitation(), 0);
    EXPECT_EQ(some.NickColor(), std::nullopt);
}

TEST(ConnectionUserSettings, SettersWriteThroughToTheUsersVariable) {
    auto user = UserWith({Variable::Object("settings", Object({{"sound", 1}}))});
    UserSettingsHelper settings(user);
    settings.SetNickColor("#000000");
    settings.SetTableChat(0);
    // The object is fetched again from the user, so the checks see what the setters stored there
    // and not a private copy in the helper.
    auto stored = user->GetVariable("settings")->GetSFSObjectValue();
    EXPECT_EQ(stored->GetUtfString("nickColor"), "#000000");
    // The fallback of 7 differs from the written 0, so a result of 0 proves that the key was
    // really stored.
    EXPECT_EQ(stored->GetInt("tableChat", 7), 0);
    EXPECT_FALSE(UserHelper::TableChat(user));
}

}  // namespace
}  // namespace kolvar::connection
