#pragma once
// Mediators of the start-up and sign-in screens, and the captcha command.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/InternetStatusService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Mediator.h"
#include "platform/standins/BrowserOpener.h"
#include "platform/tween/TweenManager.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"
#include "signin/ISigninStorage.h"
#include "signin/SigninSettings.h"
#include "signin/SigninSignals.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

// What the screens need from subsystems built elsewhere; each does nothing until installed.
struct SigninHooks {
    // After an accepted login: the home screen and the lag view (lobby, table).
    static inline std::function<void(framework::IViewManagerService&)> OpenHome;
    // After an accepted login: the ad settings of the login reply (store).
    static inline std::function<void(const gameserver::SFSObjectPtr& ar)> SetAdSettings;
    // The home screen's log-out button (lobby); the notice falls back to a plain log-out.
    static inline std::function<void()> HomeLogout;
    // Sends the push token after a login (push registration).
    static inline std::function<void(const std::string& caller)> SendPushToken;
    // Stops the radio player.
    static inline std::function<void()> StopRadio;
};

// Common services of the screens.
struct ScreenServices {
    void Inject(inject::Injector& in);
    void ShowBusy() const;
    void HideBusy() const;
    void Click() const;
    std::string T(const std::string& text) const;
    void Alert(const std::string& text, framework::AlertButtonVO::AlertButtonColor colour,
               const std::string& button, std::function<void()> onClicked = {},
               const std::string& id = {}) const;
    tween::TweenManager* Tweens() const;

    std::shared_ptr<framework::IViewManagerService> Views;
    std::shared_ptr<framework::ILocalizationService> Localization;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<connection::ISmartFoxService> SmartFox;
    std::shared_ptr<tween::TweenManager> InjectedTweens;
};

class SplashViewMediator : public inject::MediatorOf<SplashView> {
public:
    static constexpr double kLoginViewDelay = 0.2;
    static constexpr double kRetryDelay = 1.0;
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    static constexpr const char* kConnectionProblem =
        "Bağlantı sağlanamadı!\nLütfen daha sonra tekrar deneyiniz.";

private:
    void Init();
    void OnConfigLoaded(const std::shared_ptr<ConfigVO>& config);
    void ConnectionProblem();
    void ShowMaintenance(const std::string& text);
    void OnConnectionResult(const bool& ok, const float&, const gameserver::EventPtr&);
    void Retry();

    ScreenServices s_;
    std::shared_ptr<IConfigLoaderService> config_;
    std::shared_ptr<framework::IInternetStatusService> internet_;
    std::shared_ptr<connection::SmartFoxConnectionResultSignal> connectionResult_;
    std::shared_ptr<connection::SmartFoxConnectionLostSignal> connectionLost_;
    inject::ListenerToken resultToken_{};
};

class MaintenanceViewMediator : public inject::MediatorOf<MaintenanceView> {
public:
    static constexpr double kRetryButtonDelay = 3.0;
    void Inject(inject::Injector& in) { s_.Inject(in); }
    void OnRegister() override;

private:
    ScreenServices s_;
};

class LoginViewMediator : public inject::MediatorOf<LoginView> {
public:
    static constexpr double kLoginWatchdog = 20.0;
    static constexpr const char* kRefused =
        "Giriş yapılamadı.\nLütfen bilgilerinizi kontrol edip tekrar deneyiniz.";
    static constexpr const char* kBanned =
        "Banlandığınız için giriş yapılamadı.\nMisafir girişi yaparak iletişime geçebilirsiniz.";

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
    std::shared_ptr<standins::IBrowserOpener> browser_;
    std::shared_ptr<GuestLoginSignal> guestLogin_;
    std::shared_ptr<AppleLoginSignal> appleLogin_;
    std::shared_ptr<FacebookLoginSignal> facebookLogin_;
    std::shared_ptr<LoginStartSignal> loginStart_;
    std::shared_ptr<LoginResultSignal> loginResult_;
    std::shared_ptr<connection::SmartFoxLoginErrorSignal> loginError_;
    std::shared_ptr<connection::SmartFoxLoginResultSignal> serverLogin_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    tween::DelayedCall timer_;
};

class TarvelinLoginViewMediator : public inject::MediatorOf<TarvelinLoginView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void OnLoginButtonClicked();
    void OnLoginResult(const bool& ok, const LoginInfoVO&);
    void Shake();
    void Close();

    ScreenServices s_;
    std::shared_ptr<TarvelinLoginSignal> tarvelinLogin_;
    std::shared_ptr<LoginResultSignal> loginResult_;
    std::shared_ptr<GuestLoginSignal> guestLogin_;
};

// What the two server forms share: the body moved aside while a request is out, and a watchdog
// that brings it back when the server stays silent.
class ServerFormWatch {
public:
    static constexpr double kWatchdog = 20.0;
    static constexpr const char* kTimeout =
        "İşlem zaman aşımına uğradı.\nLütfen daha sonra tekrar deneyiniz.";
    void Start(const ScreenServices& s, base::Handle<base::Trackable> owner,
               std::function<void()> bringBack);
    void Stop() { timer_.Kill(); }
    bool Running() const { return timer_.IsActive(); }

private:
    tween::DelayedCall timer_;
};

class TarvelinSignupViewMediator : public inject::MediatorOf<TarvelinSignupView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    bool WatchdogRunning() const { return watch_.Running(); }

    // A captcha picture is shown only when it decodes and is at least 200 x 70.
    static bool UsableCaptcha(int width, int height) { return width >= 200 && height >= 70; }

private:
    void GetCaptcha(bool force);
    void OnCaptcha(const std::vector<std::uint8_t>& image);
    void OnSignupButtonClicked();
    void OnServerAnswer(const std::string& cmd, const gameserver::SFSObjectPtr&,
                        const gameserver::EventPtr&);
    // The refusal alert was closed: the body comes back with the fields as typed.
    void OnSignupFailed() { Activate(true); }
    void Activate(bool show);

    ScreenServices s_;
    std::shared_ptr<ISigninStorage> storage_;
    std::shared_ptr<IConfigLoaderService> config_;
    std::shared_ptr<CaptchaSignal> captcha_;
    std::shared_ptr<SignupFailedSignal> signupFailed_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<connection::SmartFoxExtensionResponseSignal> responses_;
    ServerFormWatch watch_;
};

class TarvelinForgotPasswordViewMediator : public inject::MediatorOf<TarvelinForgotPasswordView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    bool WatchdogRunning() const { return watch_.Running(); }

private:
    void OnDoneButtonClicked();
    void OnServerAnswer(const std::string& cmd, const gameserver::SFSObjectPtr&,
                        const gameserver::EventPtr&);
    // The refusal alert was closed: the body comes back with the fields as typed.
    void OnSignupFailed() { Activate(true); }
    void Activate(bool show);

    ScreenServices s_;
    std::shared_ptr<SignupFailedSignal> signupFailed_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<connection::SmartFoxExtensionResponseSignal> responses_;
    ServerFormWatch watch_;
};

class AccountDeletingViewMediator : public inject::MediatorOf<AccountDeletingView> {
public:
    static constexpr int kGameId = 5;
    void Inject(inject::Injector& in);
    void OnRegister() override;

    // The account page: every query value percent-encoded; https only.
    static std::string AccountPageUrl(const std::string& siteRoot, const std::string& language,
                                      const std::string& userName, const std::string& pin);

private:
    void OnClose();

    ScreenServices s_;
    std::shared_ptr<SigninSettings> settings_;
    std::shared_ptr<standins::IBrowserOpener> browser_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::string language_;
    std::string pin_;
    bool closed_ = false;
};

class CaptchaCommand : public inject::Command {
public:
    void SetValues(const std::string& command, const gameserver::SFSObjectPtr& data,
                   const gameserver::EventPtr&) {
        Command = command;
        Data = data;
    }
    void Inject(inject::Injector& in) {
        Captcha = in.Get<CaptchaSignal>();
        SmartFoxService = in.Get<connection::ISmartFoxService>();
    }
    void Execute() override;
    std::string Command;
    gameserver::SFSObjectPtr Data;
    std::shared_ptr<CaptchaSignal> Captcha;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
};

// Binds the screens to their mediators (the main context calls it with its view bindings).
struct SigninViewsConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::signin

namespace kolvar::signin {

// What the home screen does for sign-in when it opens, for a home screen that does not do it
// itself yet: the sign-up or forgotten-password form while its mark is set, else the account
// deletion notice when the user's "puv"."sd"."d" is true. Returns the type opened, or none.
const char* OpenSigninFormsForHome(framework::IViewManagerService& views,
                                   const gameserver::UserPtr& me);

}  // namespace kolvar::signin
