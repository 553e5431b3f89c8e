/*
 * Exercises sign-up, password recovery, captchas and device tokens by sending extension requests
 * through a zone and reading the replies from its outbox. Most tests create a guest, fetch a
 * captcha if the request needs one, send the command and compare the reply's "ecode" with the
 * state left in the extension or the account. Code 2 stands for an accepted sign-up, 4 for an
 * accepted password request and 3 for a refusal of either. A captcha has to be requested before
 * the sign-up that uses it, and one sign-up attempt uses it up.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "server/signin/CaptchaImage.h"
#include "server/signin/SigninExtension.h"
#include "tests/server/ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

class SigninServerTest : public ZoneTest {
protected:
    // Installing happens in the constructor, so the extension is in place before a test body
    // creates its first guest.
    SigninServerTest() {
        Load(Json::object());
        signin.Install(zone);
    }
    // Clearing the outbox first ties the result to this request: an "$SM" left from an earlier one
    // can't be mistaken for the answer. Returns the last "$SM", or null when the request drew
    // none.
    SFSObjectPtr Ask(SessionId s, const std::string& cmd, const Json& params) {
        outbox.Clear();
        zone.Received(s, Extension(cmd, JsonToSfsObject(params).object));
        auto sm = outbox.Extension(s, "$SM");
        return sm.empty() ? nullptr : sm.back();
    }
    // Takes the expected text from the extension, keyed by user id, instead of reading it out of
    // the image. The outbox isn't cleared here, so a test that counts "$CAPTCHA" answers must
    // clear it itself.
    std::string Captcha(SessionId s) {
        zone.Received(s, Extension("$CAPTCHA", JsonToSfsObject(Json{{"f", true}}).object));
        return signin.CaptchaText(UserOf(s).id);
    }
    SigninExtension signin;
};

TEST(SigninCaptchaImage, IsAReadablePngOfTheRightSize) {
    auto png = RenderCaptchaPng("AC347", 1);
    ASSERT_FALSE(png.empty());
    // The stream reads straight from the vector's memory without copying it, so png must stay
    // alive and unchanged until loading is done.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 hands the stream over to IMG_Load_RW, which closes it even when decoding fails;
    // closing rw again would be a double free.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 70);
    SDL_FreeSurface(s);
}

TEST_F(SigninServerTest, CaptchaIsFreshForEveryRequest) {
    auto s = NewGuest();
    std::set<std::string> texts;
    for (int i = 0; i < 5; ++i) {
        // Without this the answers would pile up, and the check for exactly one would fail in the
        // second round.
        outbox.Clear();
        auto text = Captcha(s);
        ASSERT_EQ(text.size(), 5u);
        for (char c : text) EXPECT_NE(std::string(kCaptchaAlphabet).find(c), std::string::npos);
        texts.insert(text);
        auto answers = outbox.Extension(s, "$CAPTCHA");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_GT(answers[0]->GetByteArray("res").size(), 100u);
    }
    // Asks only for two different texts in five, because random texts may repeat by chance. A
    // captcha that never changed would leave a single entry in the set.
    EXPECT_GT(texts.size(), 1u);
}

TEST_F(SigninServerTest, SignupOutcomes) {
    struct Case {
        const char* name;
        Json params;  // "c" is replaced by the right captcha when it is "RIGHT"/"right"
        int ecode;
    } cases[] = {
        {"accepted",
         {{"u", "yeni_uye"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "RIGHT"}},
         2},
        {"captcha in lower case",
         {{"u", "yeni_uye"},
          {"e", "c@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "right"}},
         2},
        {"wrong captcha",
         {{"u", "yeni_uye"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "QQQQQ"}},
         3},
        {"short login",
         {{"u", "ab"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"digits only",
         {{"u", "12345"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"bad characters",
         {{"u", "uye adi"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"bad e-mail",
         {{"u", "yeni_uye"},
          {"e", "a@b"},
          {"p", "secret1"},
          {"r", "secret1"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"passwords differ",
         {{"u", "yeni_uye"},
          {"e", "a@b.org"},
          {"p", "secret1"},
          {"r", "secret2"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"short password",
         {{"u", "yeni_uye"},
          {"e", "a@b.org"},
          {"p", "abc"},
          {"r", "abc"},
          {"g", ""},
          {"c", "RIGHT"}},
         3},
        {"empty everything",
         {{"u", ""}, {"e", ""}, {"p", ""}, {"r", ""}, {"g", ""}, {"c", "RIGHT"}},
         3},
    };
    // Each row gets its own guest and captcha, since an accepted sign-up changes the account and
    // any attempt spends the captcha.
    for (auto& c : cases) {
        auto s = NewGuest();
        auto text = Captcha(s);
        // Works on a copy, so the table keeps its placeholder and the real text goes only into
        // this request.
        Json params = c.params;
        if (params["c"] == "RIGHT") params["c"] = text;
        if (params["c"] == "right") {
            std::string lower = text;
            // The cast to unsigned char matters because std::tolower is undefined for negative
            // values other than EOF, and plain char may be signed.
            for (auto& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            params["c"] = lower;
        }
        auto sm = Ask(s, "$G2U", params);
        ASSERT_TRUE(sm) << c.name;
        EXPECT_EQ(sm->GetInt("ecode"), c.ecode) << c.name;
        EXPECT_FALSE(sm->GetUtfString("message").empty()) << c.name;
        EXPECT_EQ(signin.CaptchaText(UserOf(s).id), "") << c.name << ": a captcha is spent";
        // The account is still found under the guest's user name after sign-up: the login name is
        // a separate field, filled in on the same account.
        Account* account = zone.FindAccount(UserOf(s).name);
        ASSERT_TRUE(account);
        // The login name must be empty exactly when the sign-up was refused, so a refusal that
        // still wrote to the account fails here.
        EXPECT_EQ(account->loginName.empty(), c.ecode != 2) << c.name;
        if (c.ecode == 2) {
            EXPECT_FALSE(account->emailConfirmed);
            EXPECT_EQ(signin.Outbox().back().kind, "confirm");
            // Frees "yeni_uye" for the rows that follow. Otherwise the lower-case row would get 3
            // for a taken name, and later refusals could pass for the wrong reason.
            zone.Accounts().SetLoginName(*account, "done_" + std::to_string(UserOf(s).id));
        }
    }
}

TEST_F(SigninServerTest, SignupNeedsAGuestAndAnUnusedName) {
    auto first = NewGuest();
    auto text = Captcha(first);
    Json params = {{"u", "tekrar"},  {"e", "x@y.org"}, {"p", "secret1"},
                   {"r", "secret1"}, {"g", ""},        {"c", text}};
    ASSERT_EQ(Ask(first, "$G2U", params)->GetInt("ecode"), 2);
    auto second = NewGuest();
    // A new captcha and another e-mail leave the repeated name as the one thing carried over from
    // the first sign-up.
    params["c"] = Captcha(second);
    params["e"] = "z@y.org";
    EXPECT_EQ(Ask(second, "$G2U", params)->GetInt("ecode"), 3);  // name taken
    params["c"] = "";
    EXPECT_EQ(Ask(second, "$G2U", params)->GetInt("ecode"), 3);  // no captcha asked for
}

TEST_F(SigninServerTest, ForgottenPassword) {
    Account member;
    member.loginName = "uye1";
    member.password = "secret1";
    // Stored in mixed case while the first row asks in lower case, so code 4 there shows that the
    // comparison ignores case.
    member.email = "Uye@Example.org";
    zone.AddAccount(member);
    auto s = NewGuest();
    // Login and e-mail must belong together: rows two and three each get one of them right. The
    // empty pair matters because a guest's account has an empty login name, which must not count
    // as a match.
    struct Case {
        const char* u;
        const char* e;
        int ecode;
    } cases[] = {
        {"uye1", "uye@example.org", 4},
        {"uye1", "other@example.org", 3},
        {"nobody", "uye@example.org", 3},
        {"", "", 3},
    };
    for (const auto& c : cases) {
        auto sm = Ask(s, "$FP", Json{{"u", c.u}, {"e", c.e}});
        ASSERT_TRUE(sm) << c.u;
        EXPECT_EQ(sm->GetInt("ecode"), c.ecode) << c.u << " " << c.e;
        EXPECT_FALSE(sm->GetUtfString("message").empty());
    }
    // Four requests were answered but only the matching one produced a mail.
    EXPECT_EQ(signin.Outbox().size(), 1u);
}

TEST_F(SigninServerTest, ForgottenPasswordIsLimitedPerHour) {
    Account member;
    member.loginName = "uye2";
    member.email = "u@e.org";
    zone.AddAccount(member);
    auto s = NewGuest();
    // Three requests pass and the fourth gets 3, the same code as a mismatch. Moving the clock on
    // by 3600 * 1000 ms, one hour, opens the limit again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(s, "$FP", Json{{"u", "uye2"}, {"e", "u@e.org"}})->GetInt("ecode"), 4);
    EXPECT_EQ(Ask(s, "$FP", Json{{"u", "uye2"}, {"e", "u@e.org"}})->GetInt("ecode"), 3);
    clock.Advance(3600 * 1000);
    EXPECT_EQ(Ask(s, "$FP", Json{{"u", "uye2"}, {"e", "u@e.org"}})->GetInt("ecode"), 4);
}

TEST_F(SigninServerTest, DeviceTokenIsKeptPerAccount) {
    auto s = NewGuest();
    Ask(s, "$DT", Json{{"t", "device-token-1"}});
    Ask(s, "$DT", Json{{"t", ""}});  // an empty token changes nothing
    // Tokens are keyed by user name, not by session; at() throws, and so fails the test, if
    // nothing was stored.
    EXPECT_EQ(signin.DeviceTokens().at(UserOf(s).name), "device-token-1");
}

}  // namespace
}  // namespace kolvar::server::testing
