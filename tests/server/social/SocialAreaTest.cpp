// Relations between players: blocks and their "$MB" answers, a friend's invitation with every
// refusal, gifts at a table paid in chips or gems, and the topics pushed after a login.

#include <gtest/gtest.h>

#include "server/social/SocialArea.h"
#include "tests/server/ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// One gift priced in chips and one in gems, so both ways of paying are covered. The image ids 7
// and 9 come back in the assertions of the gift test.
const Json kGifts = Json::array({
    {{"product_id", "app.drink"}, {"tq_price", 500}, {"gem_price", 0}, {"image_id", 7}},
    {{"product_id", "app.ring"},
     {"tq_price", 0},
     {"gem_price", 3},
     {"image_id", 9},
     {"permanent", true}},
});

// Holds two guests, a and b, in a zone with the social area installed. The outbox is not cleared
// between steps, so the counts in these tests add up from the start of the test.
class SocialAreaTest : public ZoneTest {
protected:
    void SetUp() override { Start(Json{{"gifts", kGifts}}); }
    void Start(const Json& scenario) {
        Load(scenario);
        // The tests send many requests without moving the clock; the high limit keeps flood
        // control from swallowing some and being taken for a refusal.
        zone.Settings().floodLimitPerSecond = 1000000;
        InstallSocialArea(zone);
        a = NewGuest();
        b = NewGuest();
    }
    // Room -1 addresses the zone; requests made at a table, such as gifts, must pass the table's
    // id.
    void Ext(SessionId s, const std::string& cmd, const Json& params, std::int32_t room = -1) {
        zone.Received(s, Extension(cmd, JsonToSfsObjectOrEmpty(params), room));
    }
    // Calls the control handler directly, without a control connection. The lookup result is
    // dereferenced unchecked, so op must be a registered name.
    Json Control(const std::string& op, const Json& args) {
        return (*zone.Extensions().FindControl(op))(zone, args);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on with
    // the two not being friends.
    void Befriend(SessionId x, SessionId y) {
        ASSERT_TRUE(Control("friendship", {{"users", {Name(x), Name(y)}}})["ok"].get<bool>());
    }
    std::string Name(SessionId s) { return UserOf(s).name; }
    // Returns the live account, so a test can set chips, gems or blocks on the server side by
    // assigning through it.
    Account& AccountOf(SessionId s) { return *zone.FindAccount(Name(s)); }
    // "$SM" also carries other messages, so only those with code 2 count as invitations. The key
    // is checked first because some of them may have no "code".
    std::vector<SFSObjectPtr> Invitations(SessionId s) {
        std::vector<SFSObjectPtr> out;
        for (const auto& sm : outbox.Extension(s, "$SM"))
            if (sm->ContainsKey("code") && sm->GetInt("code") == 2) out.push_back(sm);
        return out;
    }

    SessionId a = 0, b = 0;
};

TEST_F(SocialAreaTest, BlocksAnswerWithMbAndKeepBln) {
    Ext(a, "$BU", {{"blockedId", Name(b)}, {"type", "add"}, {"n", true}});
    auto mb = outbox.Extension(a, "$MB");
    ASSERT_EQ(mb.size(), 1u);
    EXPECT_EQ(mb[0]->GetUtfString("t"), "add");
    EXPECT_EQ(mb[0]->GetUtfString("name"), Name(b));
    EXPECT_TRUE(AccountOf(a).Blocks(Name(b)));
    EXPECT_TRUE(UserOf(a).ObjectVar("bln")->ContainsKey(Name(b)));

    // Refused: oneself, an unknown user, an unknown type, missing keys. Nothing changes.
    for (const Json& bad : {Json{{"blockedId", Name(a)}, {"type", "add"}},
                            Json{{"blockedId", "999999"}, {"type", "add"}},
                            Json{{"blockedId", Name(b)}, {"type", "toggle"}},
                            Json{{"type", "remove"}}, Json{{"blockedId", 5}, {"type", "remove"}}})
        Ext(a, "$BU", bad);
    // Still the one answer from the first request: none of the five refused ones produced an
    // "$MB".
    EXPECT_EQ(outbox.Extension(a, "$MB").size(), 1u);
    EXPECT_EQ(AccountOf(a).blocked.size(), 1u);

    Ext(a, "$BU", {{"blockedId", Name(b)}, {"type", "remove"}, {"n", true}});
    // The "add" answer is still in the outbox, hence back() for the newest one.
    EXPECT_EQ(outbox.Extension(a, "$MB").back()->GetUtfString("t"), "remove");
    EXPECT_FALSE(AccountOf(a).Blocks(Name(b)));
    // The block is kept twice, in the account and in the "bln" user variable, and both must lose
    // the entry.
    EXPECT_FALSE(UserOf(a).ObjectVar("bln")->ContainsKey(Name(b)));
}

TEST_F(SocialAreaTest, AFriendsInvitationAndEveryRefusal) {
    const SessionId stranger = NewGuest();
    Ext(a, "$IMF", {{"id", Name(b)}});  // not seated anywhere
    SeatAtNewTable(a, "caylakvesk", "T77");
    Ext(a, "$IMF", {{"id", Name(b)}});  // not friends
    Ext(a, "$IMF", {{"id", Name(stranger)}});
    EXPECT_TRUE(Invitations(b).empty());
    EXPECT_TRUE(Invitations(stranger).empty());

    Befriend(a, b);
    // The test hasn't advanced the clock since the refused tries, so this success also shows that
    // a refusal doesn't start the ten-second wait.
    Ext(a, "$IMF", {{"id", Name(b)}});
    auto got = Invitations(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]->GetUtfString("message").empty());
    EXPECT_EQ(got[0]->GetInt("t"), 10);
    EXPECT_EQ(got[0]->GetUtfString("sn"), UserOf(a).StringVar("screenName"));
    EXPECT_EQ(got[0]->GetUtfString("rg"), "caylakvesk");
    EXPECT_EQ(got[0]->GetUtfString("rn"), "T77");
    EXPECT_FALSE(got[0]->ContainsKey("ecode"));

    Ext(a, "$IMF", {{"id", Name(b)}});  // within 10 s
    EXPECT_EQ(Invitations(b).size(), 1u);
    // Exactly 10000 ms is enough, so the end of the wait counts as allowed.
    clock.Advance(10000);
    Ext(a, "$IMF", {{"id", Name(b)}});
    EXPECT_EQ(Invitations(b).size(), 2u);

    // Each of these stops the next one, 10 s apart.
    struct Case {
        const char* why;
        std::function<void()> set, undo;
    };
    // Replaces b's "settings" variable as a whole; 0 turns invitations off and 1 turns them on.
    auto settings = [&](int invitation) {
        zone.SetUserVariables(
            UserOf(b),
            {{"settings",
              SFSValue::Object(JsonToSfsObjectOrEmpty(Json{{"invitation", invitation}})), false}});
    };
    const std::vector<Case> cases = {
        {"invitations off", [&] { settings(0); }, [&] { settings(1); }},
        {"inviter blocks", [&] { AccountOf(a).blocked[Name(b)] = true; },
         [&] { AccountOf(a).blocked = Json::object(); }},
        {"friend blocks", [&] { AccountOf(b).blocked[Name(a)] = true; },
         [&] { AccountOf(b).blocked = Json::object(); }},
        {"no longer friends",
         [&] {
             Control("friendship", {{"users", {Name(a), Name(b)}}, {"on", false}});
         },
         [&] { Befriend(a, b); }},
    };
    for (const Case& c : cases) {
        // Waiting out the ten seconds first leaves the case's own condition as the reason for the
        // refusal, and undo() removes it before the next case.
        clock.Advance(10000);
        c.set();
        Ext(a, "$IMF", {{"id", Name(b)}});
        EXPECT_EQ(Invitations(b).size(), 2u) << c.why;
        c.undo();
    }
    clock.Advance(10000);
    Ext(a, "$IMF", {{"id", Name(b)}});
    // With every condition undone the invitation goes through again, from 2 to 3, so the refusals
    // above came from the conditions and not from some lasting state.
    EXPECT_EQ(Invitations(b).size(), 3u);
}

TEST_F(SocialAreaTest, FriendsFromTheScenarioAreKeptOnBothSides) {
    // Only 100500 lists a friend. Loading has to add the other direction, and 100502 is there to
    // show that unlisted accounts stay unrelated.
    Load(Json{{"accounts", Json::array({{{"userName", "100500"}, {"friends", {"100501"}}},
                                        {{"userName", "100501"}},
                                        {{"userName", "100502"}}})}});
    const Account* x = zone.FindAccount("100500");
    const Account* y = zone.FindAccount("100501");
    const Account* z = zone.FindAccount("100502");
    ASSERT_TRUE(x && y && z);
    EXPECT_TRUE(AreFriends(*x, *y));
    EXPECT_TRUE(AreFriends(*y, *x));
    EXPECT_FALSE(AreFriends(*x, *z));
}

TEST_F(SocialAreaTest, GiftsAtATablePaidInChipsOrGems) {
    Room& table = SeatAtNewTable(a, "caylakvesk", "T78");
    const SessionId watcher = NewGuest();
    // b takes seat 2, while -1 makes the watcher a spectator without a seat; a holds seat 1.
    zone.JoinRoom(UserOf(b), table, 2);
    zone.JoinRoom(UserOf(watcher), table, -1);
    // 600 chips pay for one drink at 500 and leave 100, too few for a second; 2 gems are one short
    // of the ring's 3.
    AccountOf(a).chips = 600;
    AccountOf(a).gems = 2;

    Ext(a, "$SGUTU", {{"u", Name(b)}, {"p", "app.drink"}}, table.id);
    // Read from the watcher's side, to show that a gift is announced to spectators too. "ss" is
    // the giver's seat and "rs" lists the receivers' seats.
    auto pushed = outbox.Extension(watcher, "$SGUTU");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0]->GetInt("ss"), 1);
    EXPECT_EQ(pushed[0]->GetIntArray("rs"), std::vector<std::int32_t>{2});
    EXPECT_EQ(pushed[0]->GetInt("ii"), 7);
    EXPECT_EQ(AccountOf(a).chips, 100);
    // The new balance must also reach the giver's "b_p" variable, not just the account.
    EXPECT_EQ(UserOf(a).ObjectVar("b_p")->GetLong("p"), 100);
    EXPECT_EQ(UserOf(b).ObjectVar("details")->GetSFSObject("gift")->GetInt("t"), 7);
    EXPECT_EQ(AccountOf(b).extra["giftInbox"].size(), 1u);

    // Refused, nothing charged: chips short, gems short, an unknown product, a receiver who only
    // watches, a giver who only watches, no table.
    const std::vector<std::pair<SessionId, Json>> refused = {
        {a, {{"u", Name(b)}, {"p", "app.drink"}}},
        {a, {{"u", Name(b)}, {"p", "app.ring"}}},
        {a, {{"u", Name(b)}, {"p", "app.unknown"}}},
        {a, {{"u", Name(watcher)}, {"p", "app.drink"}}},
        {watcher, {{"u", Name(b)}, {"p", "app.drink"}}},
    };
    for (const auto& [from, params] : refused) Ext(from, "$SGUTU", params, table.id);
    // Leaves out the room id, so the request goes to the zone and has no table to act on.
    Ext(a, "$SGUTU", {{"u", Name(b)}, {"p", "app.drink"}});
    EXPECT_EQ(outbox.Extension(watcher, "$SGUTU").size(), 1u);
    EXPECT_EQ(AccountOf(a).chips, 100);
    EXPECT_EQ(AccountOf(a).gems, 2);

    // A permanent gift to oneself, in gems.
    AccountOf(a).gems = 3;
    Ext(a, "$SGUTU", {{"u", Name(a)}, {"p", "app.ring"}}, table.id);
    pushed = outbox.Extension(b, "$SGUTU");
    // b has received two pushes, the drink from before and now the ring, so the new one is at
    // index 1.
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[1]->GetIntArray("rs"), std::vector<std::int32_t>{1});
    EXPECT_EQ(AccountOf(a).gems, 0);
    // The default of -1 tells a missing variable apart from a real balance of 0.
    EXPECT_EQ(UserOf(a).IntVar("gem", -1), 0);
    // A permanent gift is stored under "p", while the drink above went under "t".
    EXPECT_EQ(UserOf(a).ObjectVar("details")->GetSFSObject("gift")->GetInt("p"), 9);
}

TEST_F(SocialAreaTest, TopicsFromTheScenarioArePushedAfterEachLogin) {
    // a logged in under a scenario without topics and so got no push; c logs in after the reload
    // and gets exactly one.
    EXPECT_TRUE(outbox.Extension(a, "$FBT").empty());
    Load(Json{{"fbtTopics", {"all", "tr"}}});
    const SessionId c = NewGuest();
    auto fbt = outbox.Extension(c, "$FBT");
    ASSERT_EQ(fbt.size(), 1u);
    EXPECT_EQ(fbt[0]->GetUtfStringArray("t"), (std::vector<std::string>{"all", "tr"}));
}

}  // namespace
}  // namespace kolvar::server::testing
