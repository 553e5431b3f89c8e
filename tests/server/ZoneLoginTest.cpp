// Sign-in: the roads, their refusal codes, the sequence after a successful login, one session per
// account, logout and the login faults.

#include <algorithm>

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

// Accounts in the states the login cases need: a plain member, a banned one, one with an
// unconfirmed address, a guest without a password and a privileged one. The ban with end 0 is in
// force whatever the clock says, as the cases for veli expect code 4 without setting the time.
const Json kAccounts = Json::parse(R"({
  "accounts": [
    {"userName": "100050", "loginName": "ali", "password": "secret", "screenName": "Ali"},
    {"userName": "100051", "loginName": "veli", "password": "pw1", "screenName": "Veli",
     "ban": {"reason": "spam", "end": 0}},
    {"userName": "100052", "loginName": "ayse", "password": "pw2", "emailConfirmed": false},
    {"userName": "100060", "isGuest": true, "screenName": "Misafir123456"},
    {"userName": "100070", "loginName": "root", "password": "rootpw", "privilege": 3}
  ]
})");

// One login attempt and its outcome. Refused rows leave expectedUser empty too, as it is read just
// on success.
struct LoginCase {
    const char* name;
    const char* userName;
    const char* password;
    bool guest;
    const char* zone;
    std::int16_t expectedCode;  // 0: signed in
    const char* expectedUser;   // server user name on success ("" = a new one)
};

class LoginRoads : public ZoneTest, public ::testing::WithParamInterface<LoginCase> {};

// Loads the accounts afresh for each row, logs in and checks the reply together with the zone's
// own record: a success must tie the session to a user, and a refusal must leave it without one.
TEST_P(LoginRoads, GiveTheRightOutcome) {
    Load(kAccounts);
    const LoginCase& c = GetParam();
    const SessionId s = Connect();
    // Guest rows send guest data and the others send none; that difference, not the name, picks
    // the road. The same guest name is accepted with the data and gets code 2 without it.
    auto reply = Login(s, c.userName, c.password, c.guest ? GuestData() : nullptr, c.zone);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(ErrorCode(reply), c.expectedCode);
    if (c.expectedCode == 0) {
        EXPECT_EQ(reply->GetUtfString("zn"), "Kolvar");
        // Tests the first character, so an empty string skips the comparison. A new guest's server
        // name is not known in advance.
        if (*c.expectedUser) {
            EXPECT_EQ(reply->GetUtfString("un"), c.expectedUser);
        }
        EXPECT_EQ(reply->GetShort("rs"), 0);
        EXPECT_NE(zone.UserOfSession(s), nullptr);
    } else {
        EXPECT_EQ(zone.UserOfSession(s), nullptr);
        EXPECT_TRUE(outbox.System(s, 4).empty()) << "a refused login joins no room";
    }
}

// Some rows pin the order of the checks: veli with a wrong password still gets 4 and not 3, so the
// ban is tested before the password. A guest is found by screen name or by Misafir_ plus its user
// name, and ALI finds the login name ali. The first field becomes the test name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Zone, LoginRoads,
    ::testing::Values(
        LoginCase{"new_guest", "asd", "", true, "Kolvar", 0, ""},
        LoginCase{"known_guest_by_screen_name", "Misafir123456", "", true, "Kolvar", 0, "100060"},
        LoginCase{"known_guest_by_server_name", "Misafir_100060", "", true, "Kolvar", 0, "100060"},
        LoginCase{"unknown_guest", "Misafir999999", "", true, "Kolvar", 2, ""},
        LoginCase{"member_by_name_as_guest", "Ali", "", true, "Kolvar", 2, ""},
        LoginCase{"member", "ali", "secret", false, "Kolvar", 0, "100050"},
        LoginCase{"member_login_name_case", "ALI", "secret", false, "Kolvar", 0, "100050"},
        LoginCase{"member_wrong_password", "ali", "wrong", false, "Kolvar", 3, ""},
        LoginCase{"member_empty_password", "ali", "", false, "Kolvar", 3, ""},
        LoginCase{"unknown_member", "nobody", "x", false, "Kolvar", 2, ""},
        LoginCase{"guest_account_as_member", "Misafir123456", "", false, "Kolvar", 2, ""},
        LoginCase{"banned_member", "veli", "pw1", false, "Kolvar", 4, ""},
        LoginCase{"banned_member_wrong_password", "veli", "nope", false, "Kolvar", 4, ""},
        LoginCase{"unconfirmed_email", "ayse", "pw2", false, "Kolvar", 28, ""},
        LoginCase{"other_zone", "ali", "secret", false, "Other", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneTest, NewGuestsGetDistinctAccountsAndGuestScreenNames) {
    const SessionId a = NewGuest();
    const SessionId b = NewGuest();
    const User& ua = UserOf(a);
    const User& ub = UserOf(b);
    EXPECT_NE(ua.id, ub.id);
    EXPECT_GE(ua.id, 100001);
    EXPECT_EQ(ua.privilege, 0);
    for (const User* u : {&ua, &ub}) {
        const std::string screen = u->StringVar("screenName");
        // The prefix has 7 letters and 6 digits follow, which makes 13. This is an ASSERT because
        // the lines below take offset 7 into the string.
        ASSERT_EQ(screen.size(), 13u) << screen;
        EXPECT_EQ(screen.substr(0, 7), "Misafir");
        EXPECT_TRUE(std::all_of(screen.begin() + 7, screen.end(), ::isdigit)) << screen;
    }
    EXPECT_NE(ua.StringVar("screenName"), ub.StringVar("screenName"));
    EXPECT_EQ(ua.name, std::to_string(ua.id));
}

TEST_F(ZoneTest, GuestSignsInAgainByTheScreenNameItWasGiven) {
    const SessionId first = NewGuest();
    // The name and id are copied before the disconnect, because the user object does not outlive
    // it.
    const std::string screen = UserOf(first).StringVar("screenName");
    const std::int32_t id = UserOf(first).id;
    zone.Disconnected(first);
    const SessionId again = Connect();
    auto reply = Login(again, screen, "", GuestData());
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ(reply->GetInt("id"), id);
}

// With the switch off, a known guest name gets the same code 2 as an unknown one, while a name
// that asks for a new account still works.
TEST_F(ZoneTest, NameOnlyGuestLoginsCanBeSwitchedOff) {
    Load(Json{{"guestNameLogins", false}, {"accounts", kAccounts["accounts"]}});
    EXPECT_EQ(ErrorCode(Login(Connect(), "Misafir123456", "", GuestData())), 2);
    EXPECT_EQ(ErrorCode(Login(Connect(), "asd", "", GuestData())), 0) << "new guests still sign in";
}

// Follows one member from handshake to lobby, then into a room with another guest, to check both
// the order of the messages and who may see which variables.
TEST_F(ZoneTest, LoginSequenceSendsReplyOwnVariablesThenTheLobbyJoin) {
    Load(kAccounts);
    const SessionId watcher = NewGuest();
    outbox.Clear();
    const SessionId s = Connect();
    auto reply = Login(s, "ali", "secret");
    ASSERT_EQ(ErrorCode(reply), 0);
    // Compares the whole key list in order. There is no "p" here because the scenario has no ad
    // settings to send as login data.
    EXPECT_EQ(reply->Keys(), (std::vector<std::string>{"zn", "un", "id", "pi", "rs", "rl"}));
    EXPECT_EQ(reply->GetInt("id"), 100050);
    EXPECT_EQ(reply->GetShort("pi"), 1);
    auto rl = reply->GetSFSArray("rl");
    ASSERT_TRUE(rl && rl->Size() == 1);
    EXPECT_EQ(rl->GetSFSArray(0)->GetUtfString(1), "lobby");

    // Handshake answer, login answer, own variables, lobby join. A change that sends the join
    // before the variables fails here.
    EXPECT_EQ(outbox.Trace(s), (std::vector<std::string>{"0", "1", "12", "4"}));
    auto own = outbox.System(s, 12).at(0);
    std::vector<std::string> ownNames;
    auto vl = own->GetSFSArray("vl");
    for (size_t i = 0; i < vl->Size(); ++i) ownNames.push_back(vl->GetSFSArray(i)->GetUtfString(0));
    // The owner must receive its private variables along with the public ones; the last loop of
    // this test checks that the other guest does not get the private four.
    for (const char* name :
         {"screenName", "b_p", "settings", "roomName", "puv", "ugv", "nc", "bln"})
        EXPECT_NE(std::find(ownNames.begin(), ownNames.end(), name), ownNames.end()) << name;

    auto join = outbox.System(s, 4).at(0);
    EXPECT_EQ(join->GetSFSArray("r")->GetUtfString(1), "lobby");
    // The lobby holds everyone: it lists only the joiner and tells no one else.
    ASSERT_EQ(join->GetSFSArray("ul")->Size(), 1u);
    EXPECT_EQ(join->GetSFSArray("ul")->GetSFSArray(0)->GetInt(0), 100050);
    EXPECT_TRUE(outbox.System(watcher, 1000).empty());

    // In a room that shows its members, the other sees the newcomer without its private
    // variables.
    SharedRoom({watcher, s});
    auto enter = outbox.System(watcher, 1000);
    ASSERT_EQ(enter.size(), 1u);
    const auto names = VariableNames(enter[0]->GetSFSArray("u"));
    EXPECT_NE(std::find(names.begin(), names.end(), "screenName"), names.end());
    for (const char* secret : {"puv", "ugv", "nc", "bln"})
        EXPECT_EQ(std::find(names.begin(), names.end(), secret), names.end()) << secret;
}

// The newest login wins. The old session first gets the $SM notice with code 5, then the
// disconnect message with reason 1, and is closed; the account then belongs to the second session
// alone.
TEST_F(ZoneTest, ASecondLoginOfTheAccountReplacesTheFirstSession) {
    Load(kAccounts);
    const SessionId first = Connect();
    ASSERT_EQ(ErrorCode(Login(first, "ali", "secret")), 0);
    const SessionId watcher = NewGuest();
    SharedRoom({first, watcher});
    // Without this, the enter and exit counts for the watcher would include the traffic from
    // setting up the shared room.
    outbox.Clear();
    const SessionId second = Connect();
    ASSERT_EQ(ErrorCode(Login(second, "ali", "secret")), 0);

    auto notices = outbox.Extension(first, "$SM");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->GetInt("ecode"), 5);
    auto dropped = outbox.System(first, 1005);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->GetByte("dr"), 1);
    EXPECT_TRUE(outbox.closed.count(first));
    EXPECT_EQ(zone.UserOfSession(second)->id, 100050);
    // Two users: the watcher and the account, counted once although it logged in twice.
    EXPECT_EQ(zone.Users().size(), 2u);
    // The watcher saw the old one leave the room they shared; the new one is in the lobby only.
    EXPECT_EQ(outbox.System(watcher, 1004).size(), 1u);
    EXPECT_TRUE(outbox.System(watcher, 1000).empty());
}

TEST_F(ZoneTest, BannedLoginNamesTheReasonAndAnAddressBanHoldsAnyAccount) {
    Load(kAccounts);
    auto reply = Login(Connect(), "veli", "pw1");
    ASSERT_EQ(ErrorCode(reply), 4);
    // The second entry holds the ban's reason, so the size is asserted before it is read.
    const auto& ep = reply->GetUtfStringArray("ep");
    ASSERT_EQ(ep.size(), 2u);
    EXPECT_NE(ep[1].find("spam"), std::string::npos);

    ASSERT_EQ(zone.SetState(Json{{"user", "100050"}, {"ban", {{"mode", 0}, {"reason", "adres"}}}}),
              "");
    Account& banned = *zone.FindAccount("100050");
    // The address is written straight into the account's ban, past the zone's own methods, so
    // BansChanged has to be called for the account store to take note of it.
    banned.bans.back().address = "10.0.0.9";
    zone.Accounts().BansChanged(banned);
    // A new guest has no tie to the banned account, so this refusal can come only from the
    // address. The neighbouring address passes, which shows the match is exact.
    EXPECT_EQ(ErrorCode(Login(Connect("10.0.0.9"), "asd", "", GuestData())), 4);
    EXPECT_EQ(ErrorCode(Login(Connect("10.0.0.8"), "asd", "", GuestData())), 0);
}

// The ban ends 60 seconds from now. Advance counts in milliseconds, so 61000 moves the clock one
// second past the end, and the same login goes from code 4 to success.
TEST_F(ZoneTest, ATimedBanEndsWithTheServerClock) {
    Load(kAccounts);
    const std::int64_t now = clock.UnixSeconds();
    ASSERT_EQ(
        zone.SetState(Json{{"user", "100050"}, {"ban", {{"reason", "kısa"}, {"end", now + 60}}}}),
        "");
    EXPECT_EQ(ErrorCode(Login(Connect(), "ali", "secret")), 4);
    clock.Advance(61000);
    EXPECT_EQ(ErrorCode(Login(Connect(), "ali", "secret")), 0);
}

TEST_F(ZoneTest, LoginWithoutHandshakeIsIgnoredAndLoginTwiceIsRefused) {
    Load(kAccounts);
    const SessionId s = Connect();
    // Built by hand because the Login helper also does the handshake, the very step this request
    // must lack.
    auto p = SFSObject::NewInstance();
    p->PutUtfString("zn", "Kolvar");
    p->PutUtfString("un", "asd");
    p->PutSFSObject("p", GuestData());
    zone.Received(s, System(1, p));
    EXPECT_TRUE(outbox.To(s).empty());

    ASSERT_EQ(ErrorCode(Login(s, "ali", "secret")), 0);
    // The session is already signed in at this point, so even the right password gets code 6.
    EXPECT_EQ(ErrorCode(Login(s, "ali", "secret")), 6);
}

// The fault carries its own code and message, which come back in the reply. Its count of 1 is used
// up by the first login, so the second passes without the fault being cleared.
TEST_F(ZoneTest, RefuseLoginFaultAppliesForItsCountThenLoginsPass) {
    ASSERT_EQ(zone.SetFault(
                  Json{{"fault", "refuse_login"}, {"code", 4}, {"message", "yasak"}, {"count", 1}}),
              "");
    auto refused = Login(Connect(), "asd", "", GuestData());
    EXPECT_EQ(ErrorCode(refused), 4);
    EXPECT_EQ(refused->GetUtfStringArray("ep").at(1), "yasak");
    EXPECT_EQ(ErrorCode(Login(Connect(), "asd", "", GuestData())), 0);
}

TEST_F(ZoneTest, SilentLoginFaultLeavesTheSessionOpenAndUnanswered) {
    ASSERT_EQ(zone.SetFault(Json{{"fault", "silent_login"}}), "");
    const SessionId s = Connect();
    // The helper returns null when no login reply arrives. The checks that follow make sure this
    // silence is neither a closed socket nor a hidden sign-in.
    EXPECT_EQ(Login(s, "asd", "", GuestData()), nullptr);
    EXPECT_FALSE(outbox.closed.count(s));
    EXPECT_EQ(zone.UserOfSession(s), nullptr);
    // This fault was set without a count, so it is removed by name. The same session then signs
    // in, which shows the ignored attempt left it usable.
    zone.ClearFault("silent_login");
    EXPECT_EQ(ErrorCode(Login(s, "asd", "", GuestData())), 0);
}

// The login itself succeeds and the drop comes after it. Reason 2 is taken from the fault; a
// replaced session gets 1, so a fixed value would be noticed.
TEST_F(ZoneTest, DropAfterLoginSendsTheChosenReasonAndCloses) {
    ASSERT_EQ(zone.SetFault(Json{{"fault", "drop_after"}, {"after", "login"}, {"reason", 2}}), "");
    const SessionId s = NewGuest();
    auto dropped = outbox.System(s, 1005);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->GetByte("dr"), 2);
    EXPECT_TRUE(outbox.closed.count(s));
}

TEST_F(ZoneTest, HandshakeErrorFaultAnswersWithAnErrorInsteadOfAToken) {
    ASSERT_EQ(
        zone.SetFault(Json{{"fault", "handshake_error"}, {"code", 28}, {"message", "kapalı"}}), "");
    const SessionId s = Connect();
    // Handshake returns the token, so an empty string means none was given. The error comes in the
    // answer to action 0, where the token would have been.
    EXPECT_EQ(Handshake(s), "");
    EXPECT_EQ(ErrorCode(outbox.System(s, 0).at(0)), 28);
}

TEST_F(ZoneTest, LogoutRepliesWithTheZoneLeavesTheLobbyAndKeepsTheSocket) {
    const SessionId watcher = NewGuest();
    const SessionId s = NewGuest();
    // Taken before the logout, since afterwards the session has no user to ask.
    const std::int32_t id = UserOf(s).id;
    SharedRoom({watcher, s});
    outbox.Clear();
    zone.Received(s, System(2));
    auto reply = outbox.System(s, 2);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0]->GetUtfString("zn"), "Kolvar");
    // Leaving a room by request does send $LRI, so its absence is particular to logging out.
    EXPECT_TRUE(outbox.Extension(s, "$LRI").empty()) << "no leave info at logout";
    EXPECT_EQ(zone.UserOfSession(s), nullptr);
    EXPECT_FALSE(outbox.closed.count(s));
    auto exits = outbox.System(watcher, 1004);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]->GetInt("u"), id);
    // Signed out, the session may sign in again.
    EXPECT_EQ(ErrorCode(Login(s, "asd", "", GuestData())), 0);
}

TEST_F(ZoneTest, ALostSocketTellsRoomMatesTheExitThenTheUserLost) {
    const SessionId watcher = NewGuest();
    const SessionId s = NewGuest();
    const std::int32_t id = UserOf(s).id;
    SharedRoom({watcher, s});
    outbox.Clear();
    zone.Disconnected(s);
    // The order matters: the exit from the shared room comes first, then the notice that the user
    // is gone. A client handling them the other way round would get an exit for a user it no
    // longer knows.
    EXPECT_EQ(outbox.Trace(watcher), (std::vector<std::string>{"1004", "1002"}));
    EXPECT_EQ(outbox.System(watcher, 1002).at(0)->GetInt("u"), id);
    EXPECT_EQ(zone.FindUser(id), nullptr);
}

// An old version is told to update but is not refused. 150 is below 200 and brings the notice with
// code 1; 200 equals the minimum and brings none. The version is sent once as a string and once as
// an integer, and both forms must be understood.
TEST_F(ZoneTest, MinimumVersionSendsTheUpdateNoticeAfterSignIn) {
    Load(Json{{"minVersion", 200}});
    auto data = GuestData();
    data->PutUtfString("version", "150");
    const SessionId old = Connect();
    ASSERT_EQ(ErrorCode(Login(old, "asd", "", data)), 0);
    auto notices = outbox.Extension(old, "$SM");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->GetInt("ecode"), 1);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(notices[0]->GetUtfString("url").rfind("https://", 0), 0u);

    auto current = GuestData();
    current->PutInt("version", 200);
    const SessionId fresh = Connect();
    ASSERT_EQ(ErrorCode(Login(fresh, "asd", "", current)), 0);
    EXPECT_TRUE(outbox.Extension(fresh, "$SM").empty());
}

// The "ar" block of the scenario travels in the login reply under "p", the key that is absent when
// the scenario has no such block.
TEST_F(ZoneTest, AdSettingsComeAsLoginData) {
    Load(Json{{"ar", {{"cc", 3}, {"al", {{"list", Json::array()}}}}}});
    auto reply = Login(Connect(), "asd", "", GuestData());
    ASSERT_EQ(ErrorCode(reply), 0);
    auto data = reply->GetSFSObject("p");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSFSObject("ar")->GetInt("cc"), 3);
}

TEST_F(ZoneTest, TheJournalMasksThePasswordHash) {
    Load(kAccounts);
    Login(Connect(), "ali", "secret");
    bool sawLogin = false;
    for (const auto& e : journal.Entries()) {
        if (e.incoming && e.action == 1) {
            sawLogin = true;
            EXPECT_EQ(e.params["pw"], "***");
        }
        // Searches the whole entry for the plain password, not just "pw", so a copy under some
        // other key would be found too.
        EXPECT_EQ(e.params.dump().find("secret"), std::string::npos);
        if (!e.incoming && e.action == 0) {
            EXPECT_EQ(e.params["tk"], "***");
        }
    }
    // Without this flag the test would pass on a journal that recorded no login at all.
    EXPECT_TRUE(sawLogin);
}

}  // namespace
}  // namespace kolvar::server::testing

namespace kolvar::server::testing {
namespace {

// The token tables stand in for the outside services. fb-1 and apple-1 belong to accounts above;
// fb-2, fb-3 and apple-2 are valid identities with no account yet, so they lead to creation or
// conversion.
const Json kSocial = Json::parse(R"({
  "accounts": [
    {"userName": "100080", "facebookId": "fb-1", "screenName": "Deniz", "chips": 4321},
    {"userName": "100081", "isGuest": true, "screenName": "Misafir654321", "chips": 999},
    {"userName": "100082", "appleId": "apple-1", "screenName": "Elma"}
  ],
  "facebookTokens": {
    "tok-known": {"id": "fb-1", "name": "Deniz"},
    "tok-new": {"id": "fb-2", "name": "Deniz", "gender": "f"},
    "tok-convert": {"id": "fb-3", "name": "Ece"}
  },
  "appleTokens": {"apple-1": "id-token-1", "apple-2": "id-token-2"}
})");

// Builds the login data of a social sign-in: the flag picks the road and the extra pairs are added
// as strings.
SFSObjectPtr Social(const char* flag,
                    std::initializer_list<std::pair<const char*, const char*>> extra = {}) {
    auto d = SFSObject::NewInstance();
    d->PutBool(flag, true);
    for (const auto& [k, v] : extra) d->PutUtfString(k, v);
    return d;
}

// The access token travels in the user name field. It leads to an identity, and the identity to an
// account: tok-known gives fb-1, which is 100080. An identity without an account gets a new one,
// or takes over the guest named in guest4fb.
TEST_F(ZoneTest, FacebookRoadSignsInCreatesOrConvertsAndRefusesUnknownTokens) {
    Load(kSocial);
    EXPECT_EQ(Login(Connect(), "tok-known", "", Social("isFacebook"))->GetInt("id"), 100080);
    EXPECT_EQ(ErrorCode(Login(Connect(), "tok-unknown", "", Social("isFacebook"))), 3);

    auto created = Login(Connect(), "tok-new", "", Social("isFacebook"));
    ASSERT_EQ(ErrorCode(created), 0);
    Account* fresh = zone.FindAccount(created->GetUtfString("un"));
    ASSERT_NE(fresh, nullptr);
    // The profile name Deniz already belongs to 100080, so the new account gets a 2 appended.
    EXPECT_EQ(fresh->screenName, "Deniz2") << "screen names stay unique";
    EXPECT_EQ(fresh->gender, "f");
    EXPECT_EQ(created->GetShort("pi"), 1);

    // guest4fb holds the guest's screen name. The account 100081 stops being a guest and takes the
    // profile's name, but keeps its id and its 999 chips.
    auto converted =
        Login(Connect(), "tok-convert", "", Social("isFacebook", {{"guest4fb", "Misafir654321"}}));
    ASSERT_EQ(ErrorCode(converted), 0);
    EXPECT_EQ(converted->GetInt("id"), 100081) << "the guest's account is kept";
    const Account& guest = *zone.FindAccount("100081");
    EXPECT_FALSE(guest.isGuest);
    EXPECT_EQ(guest.chips, 999);
    EXPECT_EQ(guest.screenName, "Ece");
    // A guest login by the old name must fail after the conversion, or the account could still be
    // entered without the token.
    EXPECT_EQ(ErrorCode(Login(Connect(), "Misafir654321", "", GuestData())), 2)
        << "the guest name is retired";

    for (const auto& e : journal.Entries())
        if (e.incoming && e.action == 1 && e.params["p"].value("isFacebook", false)) {
            EXPECT_EQ(e.params["un"], "***") << "the access token is masked";
        }
    // The common prefix of the tokens covers the known, unknown, new and converting logins in one
    // search.
    EXPECT_FALSE(logs.Contains("tok-"));
}

// The Apple id alone does not sign anyone in. A wrong identity token, a missing one and an unknown
// id share code 3, so the reply does not tell which of them failed.
TEST_F(ZoneTest, AppleRoadNeedsTheMatchingIdentityToken) {
    Load(kSocial);
    EXPECT_EQ(Login(Connect(), "apple-1", "", Social("isApple", {{"appleIdToken", "id-token-1"}}))
                  ->GetInt("id"),
              100082);
    EXPECT_EQ(
        ErrorCode(Login(Connect(), "apple-1", "", Social("isApple", {{"appleIdToken", "forged"}}))),
        3);
    EXPECT_EQ(ErrorCode(Login(Connect(), "apple-1", "", Social("isApple"))), 3);
    EXPECT_EQ(
        ErrorCode(Login(Connect(), "apple-9", "", Social("isApple", {{"appleIdToken", "x"}}))), 3);
    auto created =
        Login(Connect(), "apple-2", "",
              Social("isApple", {{"appleIdToken", "id-token-2"}, {"appleDisplayName", "Elma"}}));
    ASSERT_EQ(ErrorCode(created), 0);
    // Elma is taken by 100082, so this road makes screen names unique in the same way as the other
    // one.
    EXPECT_EQ(zone.FindAccount(created->GetUtfString("un"))->screenName, "Elma2");
    // The filter on the key is needed because one of the requests above was sent without an
    // identity token.
    for (const auto& e : journal.Entries())
        if (e.incoming && e.action == 1 && e.params["p"].contains("appleIdToken")) {
            EXPECT_EQ(e.params["p"]["appleIdToken"], "***");
        }
}

// Needs no zone, as Redacted works on a single message. Each pair names a command and the
// parameter in it that must be masked; $G2U has two.
TEST(JournalRedaction, ExtensionSecretsAreMasked) {
    struct Case {
        const char* cmd;
        const char* key;
    };
    const Case cases[] = {{"$MBP", "r"}, {"$G2U", "c"}, {"$G2U", "p"}, {"$DT", "t"}};
    for (const auto& c : cases) {
        auto params = gameserver::SFSObject::NewInstance();
        params->PutUtfString(c.key, "private-value");
        const Json out = Journal::Redacted(Extension(c.cmd, params), true);
        // Looks for the value anywhere in the output, so moving it to another key would not count
        // as masking.
        EXPECT_EQ(out.dump().find("private-value"), std::string::npos) << c.cmd << " " << c.key;
    }
}

}  // namespace
}  // namespace kolvar::server::testing
