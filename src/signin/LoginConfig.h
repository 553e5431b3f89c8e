#pragma once
// Wiring of sign-in and of the remote configuration into the main context. The app binds
// beforehand, as values: SigninSettings, ISigninStorage, IHttpFetch,
// standins::IFacebookPlatform and tween::TweenManager.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::signin {

struct LoginConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

struct ConfigLoaderConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::signin
