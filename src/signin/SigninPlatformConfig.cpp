/*
 * Puts the shared sign-in values into the injector and then has SigninViewsConfig bind the
 * screens. Gaps in the static fields are filled before anything is bound, so injected code gets a
 * working store and fetcher even when the program set neither.
 */
#include "signin/SigninPlatformConfig.h"

#include "platform/base/Log.h"
#include "platform/engine/services/PreferenceStore.h"
#include "signin/SigninStorage.h"
#include "signin/SigninViewsConfig.h"

namespace kolvar::signin {
namespace {

class FailingFetch : public IHttpFetch {
public:
    void Get(const std::string&, double,
             std::function<void(const HttpFetchResult&)> done) override {
        HttpFetchResult result;
        result.error = "no HTTP client";
        // The answer comes before Get returns, so a caller must have its state ready before it
        // calls.
        if (done) done(result);
    }
};

}  // namespace

void SigninPlatformConfig::Configure(inject::CommandBinder& commands,
                                     inject::InjectionBinder& injection,
                                     inject::MediationBinder& mediation) {
    using inject::Sharing;
    // The fallback is kept in the static field, so a second Configure reuses the same store.
    if (!Storage) {
        base::Log::Warning("Login : no device storage; sign-in data last for this run only");
        Storage =
            std::make_shared<SigninStorage>(std::make_shared<engine::PreferenceStore>(), nullptr);
    }
    if (!Http) Http = std::make_shared<FailingFetch>();
    injection.BindValue<SigninSettings>(Settings, Sharing::Shared);
    injection.BindValue<ISigninStorage>(Storage, Sharing::Shared);
    injection.BindValue<IHttpFetch>(Http, Sharing::Shared);
    injection.BindValue<standins::IFacebookPlatform>(Facebook, Sharing::Shared);
    SigninViewsConfig::Configure(commands, injection, mediation);
}

}  // namespace kolvar::signin
