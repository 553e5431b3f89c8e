/*
 * Declares a mediator that follows a sign-in through two stages, the road's result on the device
 * and then the game server's answer. The timer covers the gap between them: a road's success
 * starts it, and an acceptance, a refusal or the removal of the screen stops it. Inject must come
 * before OnRegister, which adds listeners to the injected signals and may sign in at once.
 */
#pragma once
// The sign-in screen: signs in by itself when it can, else offers the roads; guards the server
// login with a watchdog, shows a refusal, and hands over to the home screen once accepted.

#include <cstdint>
#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Mediator.h"
#include "platform/standins/BrowserOpener.h"
#include "signin/IHomeScreen.h"
#include "signin/ILoginService.h"
#include "signin/ScreenServices.h"
#include "signin/SigninSettings.h"
#include "signin/SigninSignals.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class LoginViewMediator : public inject::MediatorOf<LoginView> {
public:
    // Counted in seconds from the road's success, not from the click: a road that succeeds at
    // second 5 leaves the server until second 25.
    static constexpr double kLoginWatchdog = 20.0;
    // Both texts are kept untranslated and pass through T when the alert is shown, so the language
    // in use at that moment applies.
    static constexpr const char* kRefused =
        framework::N_("Giriş yapılamadı.\nLütfen bilgilerinizi kontrol edip tekrar deneyiniz.");
    static constexpr const char* kBanned = framework::N_(
        "Banlandığınız için giriş yapılamadı.\nMisafir girişi yaparak iletişime geçebilirsiniz.");

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    bool WatchdogRunning() const { return timer_.IsActive(); }

private:
    void OnLoginStart(const LoginType&);
    void OnLoginResult(const bool& ok, const LoginInfoVO& info);
    void OnSmartFoxLoginError(const std::int16_t& code, const std::string&,
                              const gameserver::EventPtr&);
    void OnSmartFoxLoginResult(const gameserver::UserPtr&, const gameserver::SFSObjectPtr& data,
                               const gameserver::EventPtr&);
    void OnFacebookLoginButtonClicked();
    void OpenPage(const std::string& path);
    void StopWatchdog();

    ScreenServices s_;
    std::shared_ptr<ILoginService> login_;
    std::shared_ptr<SigninSettings> settings_;
    std::shared_ptr<IHomeScreen> home_;
    std::shared_ptr<IAdLoader> adLoader_;
    std::shared_ptr<GuestLoginSignal> guestLogin_;
    std::shared_ptr<AppleLoginSignal> appleLogin_;
    std::shared_ptr<FacebookLoginSignal> facebookLogin_;
    std::shared_ptr<LoginStartSignal> loginStart_;
    std::shared_ptr<LoginResultSignal> loginResult_;
    std::shared_ptr<connection::SmartFoxLoginErrorSignal> loginError_;
    std::shared_ptr<connection::SmartFoxLoginResultSignal> serverLogin_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    // One handle serves every attempt; it is killed before it is assigned again.
    tween::DelayedCall timer_;
};

}  // namespace kolvar::signin
