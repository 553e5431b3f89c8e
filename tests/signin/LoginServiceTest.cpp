/*
 * Starts sign-in roads through their signals or TryLogin and checks the reported result, the
 * number of server logins and the keys left in storage. Each case has its own fixture with a fake
 * storage split into a plain and a protected half, and many checks are about which half holds a
 * key. Accept and Refuse play the server's answer, which decides whether a road's record is
 * written or dropped. Results must be attached before the dispatch, since most roads answer during
 * the call. The Facebook road answers later and needs Drain first.
 */
#include <gtest/gtest.h>

#include "signin/SigninKeys.h"
#include "signin/SigninRoads.h"
#include "tests/signin/SigninFixture.h"

namespace kolvar::signin::testing {
namespace {

// The listeners capture this object's address, so it must stay where it was built and no login
// signal may be dispatched once it is gone. Results are collected in a list so that a test can
// check their number too: comparing with {true} fails if a road reports twice.
struct Results {
    explicit Results(SigninFixture& f) {
        f.Get<LoginResultSignal>()->AddListener([this](const bool& ok, const LoginInfoVO& info) {
            this->ok.push_back(ok);
            last = info;
        });
        f.Get<LoginStartSignal>()->AddListener([this](const LoginType& t) { starts.push_back(t); });
    }
    std::vector<bool> ok;
    std::vector<LoginType> starts;
    LoginInfoVO last;
};

// Assigning the maps replaces whatever was stored. Both the normal and the development keys are
// filled, so a clear that takes too much or too little shows up.
void StoreEverything(FakeStorage& s) {
    s.plain = {{"loginType", "guest"},    {"login_guest", "Ali"}, {"login_guest_custom", "Dev"},
               {"login_facebook", "x"},   {"login_apple", "x"},   {"appleUserId", "A1"},
               {"appleDisplayName", "N"}, {"appleEmail", "e@x"}};
    s.vault = {{"login_tarvelin", R"({"Id":"m","Username":"m","Password":"p"})"},
               {"login_tarvelin_custom", R"({"Id":"d","Username":"d","Password":"p"})"},
               {"appleIdToken", "T"}};
}

TEST(SigninLoginService, StoredRoadIsRecognisedExactly) {
    struct Case {
        // The match is exact: "Guest" with a capital and the unknown "member" count as no road,
        // just like an empty value or a missing key.
        const char* value;  // nullptr: no key
        bool stored;
    } cases[] = {{"apple", true}, {"facebook", true}, {"tarvelin", true}, {"guest", true},
                 {"", false},     {"Guest", false},   {"member", false},  {nullptr, false}};
    for (const auto& c : cases) {
        SigninFixture f;
        if (c.value) f.storage->plain["loginType"] = c.value;
        EXPECT_EQ(f.login->HasLoginInfo(), c.stored) << (c.value ? c.value : "(none)");
        // True means that a road was started, not that it succeeded. "apple" gives true here
        // although no Apple id is stored, and that road then fails.
        EXPECT_EQ(f.login->TryLogin(), c.stored) << (c.value ? c.value : "(none)");
    }
}

TEST(SigninLoginService, ClearsForgetTheRightKeys) {
    const std::vector<std::string> apple = {"login_apple", "appleUserId", "appleIdToken",
                                            "appleDisplayName", "appleEmail"};
    const std::vector<std::string> guest = {"login_guest", "login_guest_custom"};
    const std::vector<std::string> member = {"login_tarvelin", "login_tarvelin_custom"};
    const std::vector<std::string> facebook = {"login_facebook"};
    struct Case {
        bool deep;
        LoginType target;
        // The groups that must disappear besides loginType, which goes in every case. A shallow
        // clear takes nothing else, whatever its target. A deep clear of NONE takes all groups but
        // the guest names, so a guest can come back under the same name, and a deep clear with a
        // target takes that road's group alone.
        std::vector<std::vector<std::string>> gone;
    } cases[] = {
        {false, LoginType::NONE, {}},
        {false, LoginType::GUEST, {}},
        {true, LoginType::NONE, {apple, facebook, member}},
        {true, LoginType::GUEST, {guest}},
        {true, LoginType::APPLE, {apple}},
        {true, LoginType::FACEBOOK, {facebook}},
        {true, LoginType::TARVELIN, {member}},
    };
    for (const auto& c : cases) {
        SigninFixture f;
        StoreEverything(*f.storage);
        f.login->ClearAuthenticationData(c.deep, c.target);
        std::string what =
            std::string(c.deep ? "deep " : "shallow ") + std::string(LoginTypeName(c.target));
        EXPECT_FALSE(f.storage->Anywhere("loginType")) << what;
        std::set<std::string> gone;
        // Flattened so that each of the ten keys can be checked both ways. For a deep clear of
        // GUEST two keys must be gone and the other eight must still be there.
        for (const auto& group : c.gone) gone.insert(group.begin(), group.end());
        for (const auto& group : {apple, guest, member, facebook})
            for (const auto& key : group)
                EXPECT_EQ(f.storage->Anywhere(key), gone.count(key) == 0) << what << " " << key;
        // Even a shallow clear must be saved, or the road could return at the next start.
        EXPECT_GT(f.storage->saves, 0) << what;
    }
}

TEST(SigninLoginService, ClearingAFacebookRoadSignsOutOfFacebook) {
    SigninFixture f;
    f.storage->plain["loginType"] = "facebook";
    // The target is NONE, so the sign-out can only follow from the stored loginType. The service
    // has to read that key before it removes it.
    f.login->ClearAuthenticationData(false, LoginType::NONE);
    EXPECT_EQ(f.facebook->signOuts, 1);
    f.login->ClearAuthenticationData(false, LoginType::NONE);  // no road stored any more
    EXPECT_EQ(f.facebook->signOuts, 1);
}

TEST(SigninLoginService, GuestRoadName) {
    struct Case {
        // Chooses which key the service reads: login_guest, or login_guest_custom for development.
        bool custom;
        std::map<std::string, std::string> plain;
        const char* name;
    } cases[] = {
        {false, {}, "asd"},
        {false, {{"login_guest", ""}}, "asd"},
        {false, {{"login_guest", "Misafir_12"}}, "Misafir_12"},
        {true, {{"login_guest", "Misafir_12"}}, "asd"},  // the development keys are separate
        {true, {{"login_guest_custom", "Dev"}}, "Dev"},
    };
    for (const auto& c : cases) {
        SigninFixture f(c.custom);
        // Filled after the fixture has built the service, so the name has to be read at the
        // dispatch. An empty stored name counts as none and gives the new guest's name, "asd".
        f.storage->plain = c.plain;
        Results r(f);
        f.Get<GuestLoginSignal>()->Dispatch();
        ASSERT_EQ(r.ok, std::vector<bool>{true});
        EXPECT_EQ(r.starts, std::vector<LoginType>{LoginType::GUEST});
        EXPECT_EQ(r.last.Id, c.name);
        EXPECT_EQ(r.last.Username, c.name);
        EXPECT_EQ(r.last.Password, "qjx");
        EXPECT_TRUE(r.last.IsGuest && r.last.SkipPHP && !r.last.IsFacebook && !r.last.IsApple);
        EXPECT_TRUE(framework::SOManager::isGuest);
        EXPECT_EQ(f.smartFox->logins, 1);  // the server login follows a good road
        // The record is already there before the server has answered, because neither Accept nor
        // Refuse is called here.
        ASSERT_TRUE(f.login->Info());
        EXPECT_EQ(f.login->Info()->Id, c.name);
    }
}

// A stored road too long for the login request (3 MB) would fail every attempt and loop: it is
// forgotten with a log line, the road fails, and the next choice starts afresh.
TEST(SigninLoginService, StoredRoadTooLongToSendIsForgotten) {
    const std::string huge(3 * 1024 * 1024, 'g');
    // The huge string alone would leave room for a much higher limit. This one pins it down:
    // 32,768 characters must already be refused.
    const std::string justTooLong(32768, 'm');
    struct Case {
        const char* what;
        std::map<std::string, std::string> plain;
        // The member record is spliced from three pieces so that it stays well-formed JSON. It
        // then fails for the length of its user name, not because it can't be parsed.
        std::map<std::string, std::string> vault;
        const char* key;
    } cases[] = {
        {"guest", {{"loginType", "guest"}, {"login_guest", huge}}, {}, "login_guest"},
        {"member",
         {{"loginType", "tarvelin"}},
         {{"login_tarvelin", R"({"Id":"","Username":")" + justTooLong + R"(","Password":"p"})"}},
         "login_tarvelin"},
        {"apple", {{"loginType", "apple"}, {"appleUserId", justTooLong}}, {}, "appleUserId"},
    };
    for (const auto& c : cases) {
        SigninFixture f;
        // Must exist before TryLogin, since the warning is logged during that call.
        base::LogCapture logs;
        f.storage->plain = c.plain;
        f.storage->vault = c.vault;
        Results r(f);
        EXPECT_TRUE(f.login->TryLogin()) << c.what;
        EXPECT_EQ(r.ok, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(f.smartFox->logins, 0) << c.what;
        EXPECT_FALSE(f.storage->Anywhere(c.key)) << c.what;
        // With loginType gone as well, the next start offers the choice of roads instead of trying
        // the same record again.
        EXPECT_FALSE(f.login->HasLoginInfo()) << c.what;
        EXPECT_TRUE(logs.Contains(base::LogLevel::Warning, "too long to send")) << c.what;

        // The user picks the guest road again: a new guest signs in.
        f.Get<GuestLoginSignal>()->Dispatch();
        // The list now holds two results, the failure and this success, so only the last is
        // checked. The name is "asd" in all three cases: the long guest name was forgotten, and
        // the other two cases never stored one.
        EXPECT_EQ(r.ok.back(), true) << c.what;
        EXPECT_EQ(r.last.Id, "asd") << c.what;
        // One login in total, so the refused attempt sent nothing.
        EXPECT_EQ(f.smartFox->logins, 1) << c.what;
    }
}

TEST(SigninLoginService, TypedCredentialsTooLongToSendAreRefusedAndNothingIsForgotten) {
    SigninFixture f;
    f.storage->plain = {{"login_guest", "Misafir_12"}};
    Results r(f);
    // The long value is the user name, in the second field. The password is present, so the typed
    // credentials are complete and length is the only reason to refuse them.
    TarvelinLoginRequestVO typed{"", std::string(40000, 'u'), "p"};
    f.Get<TarvelinLoginSignal>()->Dispatch(typed);
    EXPECT_EQ(r.ok, std::vector<bool>{false});
    EXPECT_EQ(f.smartFox->logins, 0);
    EXPECT_TRUE(f.storage->Anywhere("login_guest"));
}

TEST(SigninLoginService, PlaceholderPasswordComesFromTheSettings) {
    SigninFixture f;
    // Changed after the service was built, and both values differ from the usual "qjx" and "asd".
    // The test fails if either is fixed in the code or copied too early.
    f.settings->GuestPassword = "zz";
    f.settings->NewGuestName = "newbie";
    Results r(f);
    f.Get<GuestLoginSignal>()->Dispatch();
    EXPECT_EQ(r.last.Password, "zz");
    EXPECT_EQ(r.last.Id, "newbie");
}

TEST(SigninLoginService, MemberRoad) {
    // Id and Username differ on purpose, so the checks below can tell which of them ends up in the
    // login.
    const std::string stored = R"({"Id":"other","Username":"mem","Password":"pw"})";
    struct Case {
        const char* name;
        // An empty optional leaves the key out altogether, which is a different case from a record
        // that is there but can't be used.
        std::optional<std::string> vault, plain;
        // Typed credentials count only when complete. With "typed" and no password the service
        // falls back to the stored record and signs in as "mem". With nothing usable there either,
        // the road fails.
        TarvelinLoginRequestVO typed;
        bool ok;
        const char* user;
    } cases[] = {
        {"typed wins over stored", stored, {}, {"", "typed", "tpw"}, true, "typed"},
        {"empty typed takes stored", stored, {}, {}, true, "mem"},
        {"typed without password takes stored", stored, {}, {"", "typed", ""}, true, "mem"},
        {"nothing stored", {}, {}, {}, false, ""},
        {"stored does not parse", std::string("{nope"), {}, {}, false, ""},
        {"stored without password", std::string(R"({"Username":"mem"})"), {}, {}, false, ""},
        {"older plain copy is read", {}, stored, {}, true, "mem"},
    };
    for (const auto& c : cases) {
        SigninFixture f;
        if (c.vault) f.storage->vault["login_tarvelin"] = *c.vault;
        if (c.plain) f.storage->plain["login_tarvelin"] = *c.plain;
        Results r(f);
        f.Get<TarvelinLoginSignal>()->Dispatch(c.typed);
        // Asserted, because the next line reads the first result.
        ASSERT_EQ(r.ok.size(), 1u) << c.name;
        EXPECT_EQ(r.ok[0], c.ok) << c.name;
        EXPECT_EQ(r.starts, std::vector<LoginType>{LoginType::TARVELIN}) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.last.Type, LoginType::TARVELIN) << c.name;
            EXPECT_EQ(r.last.Id, c.user) << c.name;  // the login name, never the stored Id
            EXPECT_EQ(r.last.Username, c.user) << c.name;
        } else {
            EXPECT_EQ(r.last.Type, LoginType::NONE) << c.name;
            // A failed road is a deep clear of NONE: no member record survives it.
            EXPECT_FALSE(f.storage->Anywhere("login_tarvelin")) << c.name;
        }
        // Whatever happened, the plain store never keeps member credentials.
        EXPECT_EQ(f.storage->plain.count("login_tarvelin"), 0u) << c.name;
    }
}

TEST(SigninLoginService, PlainMemberRecordMovesIntoTheProtectedStore) {
    SigninFixture f;
    const std::string record = R"({"Id":"m","Username":"m","Password":"pw"})";
    f.storage->plain["login_tarvelin"] = record;
    // Called without any login, which shows that reading alone moves the record: it is returned
    // and stored unchanged in the protected half, and its plain copy is removed.
    auto read = LoginService::ReadSecret(*f.storage, "login_tarvelin");
    EXPECT_EQ(read, record);
    EXPECT_EQ(f.storage->plain.count("login_tarvelin"), 0u);
    EXPECT_EQ(f.storage->vault["login_tarvelin"], record);
}

TEST(SigninLoginService, AppleRoadNeedsAStoredId) {
    for (const char* id : {"", "001.abc"}) {
        SigninFixture f;
        f.storage->plain["login_guest"] = "Ali";
        // For the empty case the key is left out, not stored as an empty string.
        if (*id) f.storage->plain["appleUserId"] = id;
        Results r(f);
        f.Get<AppleLoginSignal>()->Dispatch();
        ASSERT_EQ(r.ok.size(), 1u);
        EXPECT_EQ(r.ok[0], *id != 0);
        if (*id) {
            EXPECT_TRUE(r.last.IsApple);
            EXPECT_EQ(r.last.Id, id);
        }
        EXPECT_EQ(f.storage->plain["login_guest"], "Ali");  // a failure keeps the guest's name
    }
}

TEST(SigninLoginService, FacebookRoad) {
    struct Case {
        const char* name;
        bool loggedIn;
        // No value stands for a user who cancelled the sign-in.
        std::optional<std::string> token;
        bool convert;
        bool ok;
        // The guest name expected in the login. "Ali" is stored in every case but is sent only
        // when a guest is being converted.
        const char* guest;
    } cases[] = {
        {"sign-in gives a token", false, "TOKEN", false, true, ""},
        {"guest conversion carries the guest name", false, "TOKEN", true, true, "Ali"},
        {"already signed in", true, "OLD", false, true, ""},
        {"cancelled", false, std::nullopt, false, false, ""},
    };
    for (const auto& c : cases) {
        SigninFixture f;
        f.storage->plain["login_guest"] = "Ali";
        // A static flag that outlives the fixture, so each case sets it, to false as well. A
        // successful road has to reset it, or a later Facebook login would carry a guest's name
        // again.
        framework::SOManager::convertGuestToFacebookUser = c.convert;
        // A user who is already signed in is served from the existing token. Otherwise the fake
        // gets one answer queued, whose second field marks it as cancelled when there is no token.
        if (c.loggedIn)
            f.facebook->SetLoggedIn(c.token);
        else
            f.facebook->signIns.push_back({c.token, !c.token, ""});
        Results r(f);
        f.Get<FacebookLoginSignal>()->Dispatch();
        // The sign-in's answer is delivered later, so there may be no result before this.
        f.Drain();
        ASSERT_EQ(r.ok.size(), 1u) << c.name;
        EXPECT_EQ(r.ok[0], c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.last.Id, *c.token) << c.name;
            EXPECT_EQ(r.last.Guest, c.guest) << c.name;
            EXPECT_TRUE(r.last.IsFacebook) << c.name;
            EXPECT_FALSE(framework::SOManager::convertGuestToFacebookUser) << c.name;
        }
        if (!c.loggedIn) {
            ASSERT_EQ(f.facebook->signInPermissions.size(), 1u) << c.name;
            EXPECT_EQ(f.facebook->signInPermissions[0],
                      (std::vector<std::string>{"public_profile", "user_gender", "email",
                                                "user_friends"}));
        }
        // The command is retained while it waits for Facebook. It must be released on every way
        // out, and cancelling is the one most easily forgotten.
        EXPECT_EQ(f.context->Commands().RetainedCount(), 0u) << c.name;
    }
}

TEST(SigninLoginService, AcceptedLoginStoresTheRoad) {
    struct Case {
        const char* name;
        std::function<void(SigninFixture&)> road;
        const char* loginType;
        // Compared with the whole plain store, so an extra key fails the case too. That is how the
        // member case shows that no credentials are left there.
        std::map<std::string, std::string> plainAfter;
    } cases[] = {
        {"guest stores the server's screen name",
         [](SigninFixture& f) {
             // The guest signs in as "asd", but what is stored after acceptance is the name the
             // server gives. If that name is empty, it is made from the user id: "u123" becomes
             // "Misafir_u123".
             f.SetMe("u123", "Misafir_77");
             f.Get<GuestLoginSignal>()->Dispatch();
         },
         "guest",
         {{"loginType", "guest"}, {"login_guest", "Misafir_77"}}},
        {"guest without a screen name",
         [](SigninFixture& f) {
             f.SetMe("u123", "");
             f.Get<GuestLoginSignal>()->Dispatch();
         },
         "guest",
         {{"loginType", "guest"}, {"login_guest", "Misafir_u123"}}},
        {"facebook stores only the road",
         [](SigninFixture& f) {
             f.facebook->SetLoggedIn(std::string("TOK"));
             f.Get<FacebookLoginSignal>()->Dispatch();
             f.Drain();
         },
         "facebook",
         {{"loginType", "facebook"}}},
        {"apple stores only the road",
         [](SigninFixture& f) {
             f.storage->plain["appleUserId"] = "A";
             f.Get<AppleLoginSignal>()->Dispatch();
         },
         "apple",
         {{"loginType", "apple"}, {"appleUserId", "A"}}},
        {"member credentials go to the protected store",
         [](SigninFixture& f) {
             f.Get<TarvelinLoginSignal>()->Dispatch(TarvelinLoginRequestVO{"", "mem", "pw"});
         },
         "tarvelin",
         {{"loginType", "tarvelin"}}},
    };
    for (const auto& c : cases) {
        SigninFixture f;
        c.road(f);
        f.Accept();
        EXPECT_EQ(f.storage->plain, c.plainAfter) << c.name;
        if (std::string(c.loginType) == "tarvelin") {
            auto record = ParseTarvelinRecord(f.storage->vault["login_tarvelin"]);
            ASSERT_TRUE(record) << c.name;
            EXPECT_EQ(record->Username, "mem");
            EXPECT_EQ(record->Password, "pw");
        }
        if (std::string(c.loginType) == "guest") {
            // The record in memory must take the new name too, or it would differ from the one the
            // next start reads.
            EXPECT_EQ(f.login->Info()->Id, f.storage->plain["login_guest"]);
            EXPECT_EQ(f.login->Info()->Username, f.storage->plain["login_guest"]);
        }
    }
}

TEST(SigninLoginService, RefusalClearsTheRefusedRoad) {
    struct Case {
        const char* name;
        bool custom;
        std::function<void(SigninFixture&)> road;
        // A refused guest or member loses both the normal and the development key, whichever was
        // in use. The other roads' records stay.
        std::vector<std::string> gone, kept;
    } cases[] = {
        {"refused guest drops both guest names",
         false,
         [](SigninFixture& f) { f.Get<GuestLoginSignal>()->Dispatch(); },
         {"login_guest", "login_guest_custom", "loginType"},
         {"login_tarvelin", "appleUserId"}},
        {"refused development guest too",
         true,
         [](SigninFixture& f) { f.Get<GuestLoginSignal>()->Dispatch(); },
         {"login_guest", "login_guest_custom"},
         {"login_tarvelin"}},
        {"refused member drops both member records",
         false,
         [](SigninFixture& f) {
             f.Get<TarvelinLoginSignal>()->Dispatch({"", "x", "y"});
         },
         {"login_tarvelin", "login_tarvelin_custom"},
         {"login_guest", "appleUserId"}},
        {"refusal with no record of ours clears as NONE",
         false,
         [](SigninFixture&) {},
         {"login_tarvelin", "appleUserId", "loginType"},
         {"login_guest", "login_guest_custom"}},
    };
    for (const auto& c : cases) {
        SigninFixture f(c.custom);
        c.road(f);
        // Filled after the road has run and before the refusal. The road thus starts from an empty
        // store, and the refusal then finds every key and has to choose by the road just tried. In
        // the last case there was none, so it clears like a deep NONE.
        StoreEverything(*f.storage);
        f.Refuse(2);
        for (const auto& k : c.gone) EXPECT_FALSE(f.storage->Anywhere(k)) << c.name << " " << k;
        for (const auto& k : c.kept) EXPECT_TRUE(f.storage->Anywhere(k)) << c.name << " " << k;
    }
}

TEST(SigninLoginService, LogOutForgetsOnlyTheRoadAndDisconnects) {
    for (bool answered : {true, false}) {
        SigninFixture f;
        StoreEverything(*f.storage);
        // Set before the dispatch, because the logout request is sent during it.
        f.smartFox->answerLogoutAtOnce = answered;
        f.Get<connection::DisconnectSignal>()->Dispatch();
        EXPECT_EQ(f.smartFox->logouts, 1);
        EXPECT_FALSE(f.storage->Anywhere("loginType"));
        EXPECT_TRUE(f.storage->Anywhere("login_guest"));
        EXPECT_TRUE(f.storage->Anywhere("login_tarvelin"));
        if (!answered) {
            EXPECT_EQ(f.context->Commands().RetainedCount(), 1u);
            // The wait is five seconds: at 4.9 the command is still held, and at 5.1 it gives up
            // and is released.
            f.tweens->Update(4.9);
            EXPECT_EQ(f.context->Commands().RetainedCount(), 1u);
            f.tweens->Update(0.2);  // the server never answered: disconnect anyway
        }
        EXPECT_EQ(f.context->Commands().RetainedCount(), 0u) << answered;
        // A late answer after the wait changes nothing.
        f.smartFox->logoutResult->Dispatch(nullptr);
        EXPECT_EQ(f.context->Commands().RetainedCount(), 0u);
    }
}

TEST(SigninLoginService, InfoSurvivesLogOut) {
    SigninFixture f;
    f.Get<GuestLoginSignal>()->Dispatch();
    f.Get<connection::DisconnectSignal>()->Dispatch();
    // Logging out clears the stored road but not the record in memory, which still tells how the
    // user was signed in.
    ASSERT_TRUE(f.login->Info());
    EXPECT_EQ(f.login->Info()->Type, LoginType::GUEST);
}

}  // namespace
}  // namespace kolvar::signin::testing
