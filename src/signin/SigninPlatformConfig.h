#pragma once
// The values sign-in takes from the program, bound in one configure function that runs before
// LoginConfig: the app fills the fields at start-up (from the root object's settings and the
// command line) and adds SigninPlatformConfig::Configure to the main context's list.

#include <memory>

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"
#include "platform/standins/FacebookPlatform.h"
#include "signin/IHttpFetch.h"
#include "signin/ISigninStorage.h"
#include "signin/SigninSettings.h"

namespace kolvar::signin {

struct SigninPlatformConfig {
    static inline std::shared_ptr<SigninSettings> Settings = std::make_shared<SigninSettings>();
    // Unset: an in-memory store without a protected side (tests, a data folder that failed).
    static inline std::shared_ptr<ISigninStorage> Storage;
    // Unset: a fetcher that fails every request.
    static inline std::shared_ptr<IHttpFetch> Http;
    static inline std::shared_ptr<standins::IFacebookPlatform> Facebook =
        std::make_shared<standins::FacebookStandIn>();

    // Binds the values above (shared), the screens' mediators and the signals they need.
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::signin
