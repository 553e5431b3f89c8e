/*
 * Pairs the sign-in view types with their mediators and decides which form or notice the home
 * screen opens on top of itself. The two parts share no data directly; the choice rests on marks
 * in SOManager, which the login form's links set before they start a guest sign-in. Those marks
 * are read here but not cleared.
 */
#include "signin/SigninViewsConfig.h"

#include "framework/SOManager.h"
#include "signin/AccountDeletingViewMediator.h"
#include "signin/LoginViewMediator.h"
#include "signin/MaintenanceViewMediator.h"
#include "signin/SigninSignals.h"
#include "signin/SplashViewMediator.h"
#include "signin/TarvelinForgotPasswordViewMediator.h"
#include "signin/TarvelinLoginViewMediator.h"
#include "signin/TarvelinSignupViewMediator.h"

namespace kolvar::signin {

using framework::SOManager;

void SigninViewsConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                  inject::MediationBinder& mediation) {
    // Both signals are bound as shared singletons so that whoever dispatches them and the form
    // mediators that listen resolve the same object. The check keeps a binding that already
    // exists.
    if (!injection.HasBinding<CaptchaSignal>())
        injection.BindSingleton<CaptchaSignal>(inject::Sharing::Shared);
    if (!injection.HasBinding<SignupFailedSignal>())
        injection.BindSingleton<SignupFailedSignal>(inject::Sharing::Shared);
    mediation.Bind<SplashView, SplashViewMediator>();
    mediation.Bind<MaintenanceView, MaintenanceViewMediator>();
    mediation.Bind<LoginView, LoginViewMediator>();
    mediation.Bind<TarvelinLoginView, TarvelinLoginViewMediator>();
    mediation.Bind<TarvelinSignupView, TarvelinSignupViewMediator>();
    mediation.Bind<TarvelinForgotPasswordView, TarvelinForgotPasswordViewMediator>();
    mediation.Bind<AccountDeletingView, AccountDeletingViewMediator>();
}

const char* OpenSigninFormsForHome(framework::IViewManagerService& views,
                                   const gameserver::UserPtr& me) {
    // The marks come before the user check, so a form can open even with a null user. If both were
    // set, sign-up would win.
    if (SOManager::signup) {
        views.Create<TarvelinSignupView>();
        return "TarvelinSignupView";
    }
    if (SOManager::forgotPassword) {
        views.Create<TarvelinForgotPasswordView>();
        return "TarvelinForgotPasswordView";
    }
    if (!me) return nullptr;
    const auto* puv = me->GetVariable("puv");
    // A missing or null "puv", or one without "sd", ends as a null pointer here and so means no
    // notice.
    auto obj = puv && !puv->IsNull() ? puv->GetSFSObjectValue() : nullptr;
    auto sd = obj ? obj->GetSFSObject("sd") : nullptr;
    if (sd && sd->GetBool("d")) {
        views.Get<AccountDeletingView>(true);
        return "AccountDeletingView";
    }
    return nullptr;
}

}  // namespace kolvar::signin
