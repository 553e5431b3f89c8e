// The lobby's lists and small rows: "$TP" and "$GBU" by chips without hidden users, "$CPUV" with
// its allowed values only, and "$DC" for staff only.

#include <gtest/gtest.h>

#include "server/lobby/LobbyExtensions.h"
#include "tests/server/ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

// Each test drives a zone loaded from an empty object, with the lobby extensions installed: it
// sends extension requests as guest sessions, then checks the replies in the outbox, the accounts
// and the user variables. Accounts are edited directly between requests, so a reply has to reflect
// their state at the time of asking. Privilege is raised partway through each test, which lets the
// same session ask first as an ordinary user and then as staff.
class LobbyListsTest : public ZoneTest {
protected:
    void SetUp() override {
        Load(Json::object());
        InstallLobbyExtensions(zone);
    }
    void Ext(SessionId s, const std::string& cmd, const Json& params) {
        zone.Received(s, Extension(cmd, JsonToSfsObjectOrEmpty(params)));
    }
};

TEST_F(LobbyListsTest, TopPlayersAndBestUsersByChipsWithoutHiddenOnes) {
    const SessionId a = NewGuest(), b = NewGuest(), c = NewGuest();
    zone.FindAccount(UserOf(a).name)->chips = 5000;
    zone.FindAccount(UserOf(b).name)->chips = 900000;
    zone.FindAccount(UserOf(c).name)->chips = 70000;
    // With 70000 chips this hidden guest would rank above a, so a missing filter shows up as a
    // wrong second row as well as an extra third one.
    zone.FindAccount(UserOf(c).name)->settings["isVisible"] = 0;
    Ext(a, "$TP", Json::object());
    auto tp = outbox.Extension(a, "$TP");
    ASSERT_EQ(tp.size(), 1u);
    EXPECT_EQ(tp[0]->GetSFSObject("1")->GetUtfString("userId"), UserOf(b).name);
    EXPECT_EQ(tp[0]->GetSFSObject("1")->GetSFSObject("b_p")->GetLong("p"), 900000);
    EXPECT_EQ(tp[0]->GetSFSObject("2")->GetUtfString("userId"), UserOf(a).name);
    EXPECT_FALSE(tp[0]->ContainsKey("3"));
    // Both parameters have to come back in the reply.
    Ext(a, "$GBU", {{"type", 6}, {"duello", true}});
    auto gbu = outbox.Extension(a, "$GBU");
    ASSERT_EQ(gbu.size(), 1u);
    EXPECT_EQ(gbu[0]->GetInt("type"), 6);
    EXPECT_TRUE(gbu[0]->GetBool("duello"));
    ASSERT_EQ(gbu[0]->GetSFSArray("ul")->Size(), 2u);
    EXPECT_EQ(gbu[0]->GetSFSArray("ul")->GetSFSObject(0)->GetSFSObject("level")->GetInt("l"), 1);
    // Staff see everyone.
    UserOf(a).privilege = 4;
    // Three rows are now expected, because staff also get the hidden account. Reading back() picks
    // this reply rather than the earlier one.
    Ext(a, "$GBU", Json::object());
    EXPECT_EQ(outbox.Extension(a, "$GBU").back()->GetSFSArray("ul")->Size(), 3u);
    EXPECT_FALSE(outbox.Extension(a, "$GBU").back()->ContainsKey("duello"));
    // Asked without a type, the server answers with its first ranking.
    EXPECT_EQ(outbox.Extension(a, "$GBU").back()->GetInt("type"), 1);
}

TEST_F(LobbyListsTest, PuvAnswersAndTheStaffDebugCommand) {
    const SessionId a = NewGuest();
    Account& account = *zone.FindAccount(UserOf(a).name);
    struct Case {
        Json request;
        bool applied;
    };
    // Both values start at 0, so an accepted 1 or 2 is a visible change.
    account.puv["ua"] = 0;
    account.puv["an"] = 0;
    const Case cases[] = {
        {{{"cmd", "ua"}, {"a", 2}}, false},   {{{"cmd", "hpw"}, {"a", 1}}, false},
        {{{"cmd", "an"}, {"a", "1"}}, false}, {{{"cmd", "an"}, {"a", 2}}, true},
        {{{"cmd", "ua"}, {"a", 1}}, true},
    };
    for (const auto& c : cases) {
        // The copy covers the whole of puv, so a refused request that touched some other key would
        // fail too.
        const Json before = account.puv;
        Ext(a, "$CPUV", c.request);
        EXPECT_EQ(account.puv != before, c.applied) << c.request.dump();
    }
    EXPECT_EQ(account.puv["ua"], 1);
    EXPECT_EQ(account.puv["an"], 2);
    // An accepted value must reach the user variable as well as the account.
    EXPECT_EQ(UserOf(a).ObjectVar("puv")->GetInt("an"), 2);

    // The guest's own privilege is too low: the level stays 1 and no "$LC" goes out. At privilege
    // 3 the same request raises it to 2 in the account, the reply and the user variable.
    Ext(a, "$DC", {{"type", "updateLevel"}});
    EXPECT_EQ(account.level, 1);
    EXPECT_TRUE(outbox.Extension(a, "$LC").empty());
    UserOf(a).privilege = 3;
    Ext(a, "$DC", {{"type", "updateLevel"}});
    EXPECT_EQ(account.level, 2);
    ASSERT_EQ(outbox.Extension(a, "$LC").size(), 1u);
    EXPECT_EQ(outbox.Extension(a, "$LC")[0]->GetInt("l"), 2);
    EXPECT_EQ(UserOf(a).ObjectVar("level")->GetInt("l"), 2);
}

}  // namespace
}  // namespace kolvar::server::testing
