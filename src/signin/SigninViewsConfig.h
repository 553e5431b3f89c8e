#pragma once
// Binds the start-up and sign-in screens to their mediators (the main context calls it with its
// view bindings), and what the home screen opens for sign-in when it starts.

#include "framework/IViewManagerService.h"
#include "platform/gameserver/User.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::signin {

struct SigninViewsConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

// What the home screen does for sign-in when it opens: the sign-up or forgotten-password form
// while its mark is set, else the account deletion notice when the user's "puv"."sd"."d" is
// true. Returns the type opened, or none.
const char* OpenSigninFormsForHome(framework::IViewManagerService& views,
                                   const gameserver::UserPtr& me);

}  // namespace kolvar::signin
