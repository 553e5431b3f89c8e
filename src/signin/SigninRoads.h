#pragma once
// The sign-in roads: each turns a choice (or the stored road) into one LoginResultSignal.

#include <memory>

#include "platform/base/Handle.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/standins/AppleSignIn.h"
#include "platform/standins/FacebookPlatform.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"
#include "signin/ISigninStorage.h"
#include "signin/SigninSettings.h"
#include "signin/SigninSignals.h"

namespace kolvar::signin {

// What every road receives.
struct RoadServices {
    void Inject(inject::Injector& in);
    LoginInfoVO NewRecord() const;  // an empty record with the configured placeholder password
    void Fail() const;
    // Whether the login request can carry the record: every value within what the protocol
    // encodes. A stored value beyond that would fail every attempt, for ever.
    static bool Sendable(const LoginInfoVO& info);
    // The stored road of `stored` cannot be sent: it is forgotten with a log line and the road
    // fails, so that the user signs in afresh.
    void Damaged(LoginType stored) const;

    std::shared_ptr<LoginStartSignal> LoginStart;
    std::shared_ptr<LoginResultSignal> LoginResult;
    std::shared_ptr<ISigninStorage> Storage;
    std::shared_ptr<IConfigLoaderService> ConfigLoaderService;
    std::shared_ptr<SigninSettings> Settings;
    std::shared_ptr<ILoginService> Login;
};

class GuestLogin2Command : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    RoadServices s;
};

class FacebookLogin2Command : public inject::Command {
public:
    static constexpr const char* kPermissions[] = {"public_profile", "user_gender", "email",
                                                   "user_friends"};
    void Inject(inject::Injector& in) {
        s.Inject(in);
        Facebook = in.Get<standins::IFacebookPlatform>();
    }
    void Execute() override;
    RoadServices s;
    std::shared_ptr<standins::IFacebookPlatform> Facebook;

private:
    void InitCallback();
    void Login();
    void Done();
};

class AppleLogin2Command : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    // The handler of a Sign in with Apple answer (nothing requests one today).
    void OnLogin(const standins::AppleSignInAnswer& answer);
    RoadServices s;
};

class TarvelinLogin2Command : public inject::Command {
public:
    void SetValues(const TarvelinLoginRequestVO& request) { RequestVO = request; }
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    TarvelinLoginRequestVO RequestVO;
    RoadServices s;
};

// The member credentials record as stored: {"Id","Username","Password"}; none when unreadable.
std::optional<TarvelinLoginRequestVO> ParseTarvelinRecord(const std::string& json);
std::string TarvelinRecordJson(const TarvelinLoginRequestVO& record);

}  // namespace kolvar::signin
