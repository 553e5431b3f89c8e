#pragma once
// The sign-in side of the local game server: captcha pictures, a guest's sign-up into a member
// account, forgotten-password mails, and the push token a phone reports. Everything runs on the
// server's event loop; tests read the state through GameServer::Run.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/GameServer.h"
#include "server/Zone.h"

namespace kolvar::server {

struct OutboxMail {
    std::string kind;      // "confirm" or "reset"
    std::string userName;  // the account's server user name
    std::string email;
};

class SigninExtension {
public:
    static constexpr int kForgotPerHour = 3;

    // Registers "$CAPTCHA", "$G2U", "$FP" and "$DT" on the zone.
    void Install(Zone& zone);

    // The captcha text the session of this user must type; "" when none is pending.
    std::string CaptchaText(std::int32_t userId) const;
    const std::vector<OutboxMail>& Outbox() const { return outbox_; }
    // The last push token each account reported (server user name -> token).
    const std::map<std::string, std::string>& DeviceTokens() const { return tokens_; }

    // The checks on a sign-up; the refusal reason, or "" when it may go ahead.
    static std::string CheckSignup(const std::string& login, const std::string& email,
                                   const std::string& password, const std::string& repeated);

private:
    void OnCaptcha(ExtensionRequest& r);
    void OnSignup(ExtensionRequest& r);
    void OnForgotPassword(ExtensionRequest& r);
    void OnDeviceToken(ExtensionRequest& r);
    bool ForgotAllowed(std::vector<std::int64_t>& times, std::int64_t nowMs);

    std::map<std::int32_t, std::string> captcha_;  // user id -> pending text
    std::vector<OutboxMail> outbox_;
    std::map<std::string, std::string> tokens_;
    std::map<std::string, std::vector<std::int64_t>> forgotByAccount_;
    std::map<std::int32_t, std::vector<std::int64_t>> forgotBySession_;
};

// Installs the sign-in handlers into a server (before or after Start). The returned object lives
// as long as the caller keeps it; keep it as long as the server runs.
std::shared_ptr<SigninExtension> InstallSigninHandlers(GameServer& server);

}  // namespace kolvar::server
