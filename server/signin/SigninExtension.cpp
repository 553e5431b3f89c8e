/*
 * Answers four zone commands that turn a guest into a member, help with a forgotten password and
 * record a phone's push token. Install binds each command to a handler. OnCaptcha leaves a pending
 * text under the session's user id, and OnSignup consumes it before looking at the rest of the
 * form, so a sign-up needs a picture asked for first. Mails are queued in the outbox, which
 * sign-up also reads to see which addresses are in use. Refusals go to the client as notices with
 * ecode 3.
 */
#include "server/signin/SigninExtension.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "platform/base/Log.h"
#include "server/signin/CaptchaImage.h"

namespace kolvar::server {

using gameserver::SFSObject;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 can be as plain char. Folding is byte by byte.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool WellFormedEmail(const std::string& e) {
    static const std::regex shape(R"([A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)");
    return e.size() <= 254 && std::regex_match(e, shape);
}

}  // namespace

void SigninExtension::Install(Zone& zone) {
    auto& ext = zone.Extensions();
    ext.Register("$CAPTCHA", ExtensionScope::Zone, [this](ExtensionRequest& r) { OnCaptcha(r); });
    ext.Register("$G2U", ExtensionScope::Zone, [this](ExtensionRequest& r) { OnSignup(r); });
    ext.Register("$FP", ExtensionScope::Zone, [this](ExtensionRequest& r) { OnForgotPassword(r); });
    ext.Register("$DT", ExtensionScope::Zone, [this](ExtensionRequest& r) { OnDeviceToken(r); });
    // Only state keyed by session goes at logout. forgotByAccount_ stays, so logging in again does
    // not reset an account's hourly count.
    ext.OnLogout([this](Zone&, User& user) {
        captcha_.erase(user.id);
        forgotBySession_.erase(user.id);
    });
}

std::string SigninExtension::CaptchaText(std::int32_t userId) const {
    auto it = captcha_.find(userId);
    return it == captcha_.end() ? std::string() : it->second;
}

void SigninExtension::OnCaptcha(ExtensionRequest& r) {
    auto& rng = r.zone.Rng();
    std::string text;
    const std::string alphabet = kCaptchaAlphabet;
    // Five independent draws from the 20 characters, so one may occur twice.
    for (int i = 0; i < 5; ++i) text.push_back(alphabet[rng.Below(alphabet.size())]);
    // Overwrites a text still pending, so only the newest picture can be answered.
    captcha_[r.user.id] = text;
    auto png = RenderCaptchaPng(text, rng.Next());
    auto answer = SFSObject::NewInstance();
    answer->PutByteArray("res", std::move(png));
    r.zone.SendExtension(r.user, "$CAPTCHA", answer);
}

std::string SigninExtension::CheckSignup(const std::string& login, const std::string& email,
                                         const std::string& password, const std::string& repeated) {
    // The first failing check decides the reason. "12345" fits this shape and is caught by the
    // all-digits check after it.
    static const std::regex loginShape(R"([A-Za-z0-9_]{3,20})");
    if (!std::regex_match(login, loginShape))
        return "Kullanıcı adı 3-20 harf, rakam veya _ olmalıdır.";
    if (std::all_of(login.begin(), login.end(), [](unsigned char c) { return std::isdigit(c); }))
        return "Kullanıcı adı yalnızca rakamlardan oluşamaz.";
    if (!WellFormedEmail(email)) return "Geçerli bir e-posta adresi giriniz.";
    if (password != repeated) return "Şifreler aynı değil.";
    if (password.size() < 6) return "Şifre en az 6 karakter olmalıdır.";
    return {};
}

void SigninExtension::OnSignup(ExtensionRequest& r) {
    const auto& p = r.params;
    auto refuse = [&](const std::string& reason) {
        r.zone.Notice(r.user, reason, Json{{"ecode", 3}});
    };
    // Tested before the captcha is touched, so this refusal does not use up a pending picture.
    if (!r.user.IsGuest()) return refuse("Yalnızca misafir hesaplar üye olabilir.");
    std::string typed = p.GetUtfString("c");
    std::string expected = CaptchaText(r.user.id);
    captcha_.erase(r.user.id);  // one attempt per picture
    // Without the empty test, an empty "c" would match a session that has no captcha pending.
    // Upper and lower case count as equal.
    if (expected.empty() || Lower(typed) != Lower(expected)) return refuse("Güvenlik kodu hatalı.");
    std::string login = p.GetUtfString("u"), email = p.GetUtfString("e");
    std::string reason = CheckSignup(login, email, p.GetUtfString("p"), p.GetUtfString("r"));
    if (!reason.empty()) return refuse(reason);
    if (r.zone.FindAccountByLogin(login)) return refuse("Bu kullanıcı adı kullanılıyor.");
    for (const auto& mail : outbox_)
        if (mail.kind == "confirm" && Lower(mail.email) == Lower(email))
            return refuse("Bu e-posta adresi kullanılıyor.");
    // Every refusal comes before the first write to the account, so a refused guest stays
    // unchanged apart from the spent captcha.
    Account* account = r.zone.FindAccount(r.user.name);
    if (!account) return refuse("Hesap bulunamadı.");
    // The account becomes a member account at once (the member login looks only at members);
    // it signs in once the e-mail is confirmed.
    account->isGuest = false;
    account->privilege = kPrivilegeMember;
    r.zone.Accounts().SetLoginName(*account, login);
    account->password = p.GetUtfString("p");
    account->email = email;
    account->emailConfirmed = false;
    std::string gender = p.GetUtfString("g");
    if (!gender.empty()) account->gender = gender;
    outbox_.push_back({"confirm", account->userName, email});
    r.zone.Notice(r.user, "Üyeliğiniz oluşturuldu. Lütfen e-posta adresinizi onaylayınız.",
                  Json{{"ecode", 2}});
}

// Drops stamps an hour old or more, then counts the rest; adding the new stamp is left to the
// caller. With stamps at 0, 10 and 20 minutes, a try at 59 minutes is refused and one at 60 is
// allowed.
bool SigninExtension::ForgotAllowed(std::vector<std::int64_t>& times, std::int64_t nowMs) {
    times.erase(std::remove_if(times.begin(), times.end(),
                               [&](std::int64_t t) { return nowMs - t >= 3600 * 1000; }),
                times.end());
    return static_cast<int>(times.size()) < kForgotPerHour;
}

void SigninExtension::OnForgotPassword(ExtensionRequest& r) {
    std::string login = r.params.GetUtfString("u"), email = r.params.GetUtfString("e");
    auto now = r.zone.Clock().NowMs();
    auto& bySession = forgotBySession_[r.user.id];
    auto refuse = [&](const std::string& reason) {
        r.zone.Notice(r.user, reason, Json{{"ecode", 3}});
    };
    if (!ForgotAllowed(bySession, now))
        return refuse("Çok fazla deneme yaptınız. Lütfen daha sonra tekrar deneyiniz.");
    // Counted before the lookup, so wrong names and addresses use up tries too. A try refused by
    // the limit is not counted and does not lengthen the wait.
    bySession.push_back(now);
    Account* account = login.empty() ? nullptr : r.zone.FindAccountByLogin(login);
    if (!account || account->email.empty() || Lower(account->email) != Lower(email))
        return refuse("Kullanıcı adı ve e-posta adresi eşleşmiyor.");
    // Reached only after name and address match, so mismatched tries do not use up the account's
    // own allowance, which is shared by all sessions.
    auto& byAccount = forgotByAccount_[account->userName];
    if (!ForgotAllowed(byAccount, now))
        return refuse("Çok fazla deneme yaptınız. Lütfen daha sonra tekrar deneyiniz.");
    byAccount.push_back(now);
    outbox_.push_back({"reset", account->userName, account->email});
    r.zone.Notice(r.user, "Şifre yenileme bilgileriniz e-posta adresinize gönderildi.",
                  Json{{"ecode", 4}});
}

void SigninExtension::OnDeviceToken(ExtensionRequest& r) {
    std::string token = r.params.GetUtfString("t");
    if (token.empty() || token.size() > 4096) return;
    tokens_[r.user.name] = token;  // never logged
}

// The handlers hold a plain this pointer, not a share of the object, so the returned pointer alone
// keeps them valid.
std::shared_ptr<SigninExtension> InstallSigninHandlers(GameServer& server) {
    auto extension = std::make_shared<SigninExtension>();
    server.Run([&](Zone& zone) {
        extension->Install(zone);
        return 0;
    });
    return extension;
}

}  // namespace kolvar::server
