#pragma once
// Keeps the sign-in record of the current connection, starts the stored road and forgets
// stored credentials. Member credentials and the Apple identity token live only in the
// protected store: a copy found in the plain store (an older client wrote it there) is moved
// over on first read and the plain copy deleted.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Handle.h"
#include "platform/inject/Injector.h"
#include "platform/standins/FacebookPlatform.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"
#include "signin/ISigninStorage.h"
#include "signin/SigninSettings.h"
#include "signin/SigninSignals.h"

namespace kolvar::signin {

class LoginService : public ILoginService, public base::Trackable {
public:
    void Inject(inject::Injector& in);
    void PostConstruct();

    std::shared_ptr<LoginInfoVO> Info() const override { return info_; }
    bool HasLoginInfo() const override;
    bool TryLogin() override;
    bool IsCustomLoginEnabled() const override;
    std::shared_ptr<LoginInfoVO> GetCustomLoginInfo() const override;
    void ClearAuthenticationData(bool deep, LoginType target) override;

    std::string StoredAppleIdToken() const override;
    std::string StoredAppleDisplayName() const override;
    std::string StoredAppleEmail() const override;

    void OnLoginResult(const bool& ok, const LoginInfoVO& info);

    // Key helpers shared by the roads and the saving commands.
    static std::string Suffixed(const char* key, const IConfigLoaderService* config);
    // Reads a protected key, moving a plain copy into the protected store.
    static std::optional<std::string> ReadSecret(ISigninStorage& storage, const std::string& key);
    static void DeleteEverywhere(ISigninStorage& storage, const std::string& key);

    std::shared_ptr<SigninSettings> settings;
    std::shared_ptr<ISigninStorage> storage;
    std::shared_ptr<standins::IFacebookPlatform> facebook;
    std::shared_ptr<LoginResultSignal> loginResult;
    std::shared_ptr<AppleLoginSignal> appleLogin;
    std::shared_ptr<FacebookLoginSignal> facebookLogin;
    std::shared_ptr<TarvelinLoginSignal> tarvelinLogin;
    std::shared_ptr<GuestLoginSignal> guestLogin;

private:
    std::shared_ptr<LoginInfoVO> info_;
};

}  // namespace kolvar::signin
