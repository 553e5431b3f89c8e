/*
 * Runs the sign-in screen from its first display to the hand-over to the home screen. OnRegister
 * resets shared state, subscribes to the signals, wires the buttons and then tries to sign in
 * without the user. Either way a road signal is dispatched and its result comes to OnLoginResult;
 * a success there starts a timer while the game server decides. The server's answer stops the
 * timer and either shows a refusal or destroys this view and opens the next.
 */
#include "signin/LoginViewMediator.h"

#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "signin/FirebaseManager.h"

namespace kolvar::signin {

using base::Log;
using framework::SOManager;
using widgets::OnClick;
using widgets::SetText;
using Colour = framework::AlertButtonVO::AlertButtonColor;

void LoginViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    login_ = in.Get<ILoginService>();
    settings_ = in.Get<SigninSettings>();
    home_ = in.Get<IHomeScreen>();
    adLoader_ = in.Get<IAdLoader>();
    guestLogin_ = in.Get<GuestLoginSignal>();
    appleLogin_ = in.Get<AppleLoginSignal>();
    facebookLogin_ = in.Get<FacebookLoginSignal>();
    loginStart_ = in.Get<LoginStartSignal>();
    loginResult_ = in.Get<LoginResultSignal>();
    loginError_ = in.Get<connection::SmartFoxLoginErrorSignal>();
    serverLogin_ = in.Get<connection::SmartFoxLoginResultSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
}

void LoginViewMediator::OnRegister() {
    // The message is shared static state, so it is cleared once shown; otherwise it would appear
    // again each time this screen opens.
    if (!SOManager::displayErrorMessage.empty()) {
        s_.Alert(SOManager::displayErrorMessage, Colour::Red, "TAMAM");
        SOManager::displayErrorMessage.clear();
    }
    if (SOManager::Player) SOManager::Player->Stop();
    SOManager::PlayerIsAudioPlaying = false;
    SOManager::isGuest = false;
    SOManager::signup = false;
    SOManager::forgotPassword = false;

    // The listeners go in before any sign-in starts below, because the custom login dispatches its
    // result from within this very method.
    if (loginStart_) loginStart_->AddListener(this, &LoginViewMediator::OnLoginStart);
    if (loginResult_) loginResult_->AddListener(this, &LoginViewMediator::OnLoginResult);
    if (loginError_) loginError_->AddListener(this, &LoginViewMediator::OnSmartFoxLoginError);
    if (serverLogin_) serverLogin_->AddListener(this, &LoginViewMediator::OnSmartFoxLoginResult);

    if (auto* view = View.Get()) {
        OnClick(view->TermOfUseButton, [this] { OpenPage("Auth/kullanimsartlari"); });
        OnClick(view->PrivacyButton, [this] { OpenPage("services/privacy"); });
        OnClick(view->GuestLoginButton, [this] {
            if (guestLogin_) guestLogin_->Dispatch();
            s_.Click();
        });
        OnClick(view->SignInWithAppleButton, [this] {
            if (appleLogin_) appleLogin_->Dispatch();
            s_.Click();
        });
        OnClick(view->FacebookLoginButton, [this] { OnFacebookLoginButtonClicked(); });
        OnClick(view->TarvelinLoginButton, [this] {
            if (s_.Views) s_.Views->Create<TarvelinLoginView>();
            s_.Click();
        });
        // The button's label is part of its image, so the language picks the sprite: a suffix
        // translated as "EN" gives "Login-SignInWithApple-EN".
        if (auto* apple = view->SignInWithAppleButton.Get())
            if (auto* image = apple->Object()->Find<engine::Image>())
                image->SetSpriteByName("Login-SignInWithApple-" + s_.T("LanguageSuffix"));
        SetText(view->TarvelinLoginButtonText, s_.T("Tarvelin İle giriş"));
        SetText(view->FacebookLoginButtonText, s_.T("Facebook İle giriş"));
        SetText(view->GuestLoginButtonText, s_.T("Misafir girişi"));
    }

    // A custom login skips the roads and reports success with the configured record. The return
    // stands outside the inner test, so even without a record the stored road is not tried and the
    // buttons remain.
    if (login_ && login_->IsCustomLoginEnabled()) {
        if (auto info = login_->GetCustomLoginInfo(); info && loginResult_)
            loginResult_->Dispatch(true, *info);
        return;
    }
    // Comes before the stored road, since a stored guest road would otherwise sign the player in
    // as a guest again instead of converting the account.
    if (SOManager::convertGuestToFacebookUser) return OnFacebookLoginButtonClicked();
    if (login_ && login_->HasLoginInfo()) {
        // The overlay goes up before the attempt: if a road failed at once, OnLoginResult would
        // hide it, and the reverse order would leave it standing.
        s_.ShowBusy();
        login_->TryLogin();
    }
}

// Undoes OnRegister: the timer and the four listeners refer to this object and must not outlive
// its time on screen.
void LoginViewMediator::OnRemove() {
    StopWatchdog();
    if (loginStart_) loginStart_->RemoveAllListeners(this);
    if (loginResult_) loginResult_->RemoveAllListeners(this);
    if (loginError_) loginError_->RemoveAllListeners(this);
    if (serverLogin_) serverLogin_->RemoveAllListeners(this);
}

void LoginViewMediator::OnFacebookLoginButtonClicked() {
    if (facebookLogin_) facebookLogin_->Dispatch();
    s_.Click();
}

// The path is appended as it is, so the root has to end with a slash. Missing settings give an
// empty root, which fails the prefix test, and no page opens.
void LoginViewMediator::OpenPage(const std::string& path) {
    std::string root = settings_ ? settings_->WebSiteRoot : std::string();
    if (root.rfind("https://", 0) != 0) return;  // pages open over https only
    if (auto* browser = framework::Platform::Current().browser) browser->Open(root + path);
}

void LoginViewMediator::StopWatchdog() {
    timer_.Kill();
}

void LoginViewMediator::OnLoginStart(const LoginType&) {
    s_.ShowBusy();
}

// Reports the road's outcome, not the server's. A failure also forgets the stored member
// credentials, so the next start does not repeat it; NONE leaves the guest ones. On success the
// busy overlay is left alone, as the server has yet to answer.
void LoginViewMediator::OnLoginResult(const bool& ok, const LoginInfoVO&) {
    if (!ok) {
        s_.HideBusy();
        if (login_) login_->ClearAuthenticationData(true, LoginType::NONE);
        return;
    }
    // A second success replaces the running timer, so an earlier one cannot fire in the middle of
    // the new attempt.
    StopWatchdog();
    if (auto* tweens = s_.Tweens())
        timer_ = tweens->Delay(base::MakeHandle(static_cast<base::Trackable*>(this)),
                               kLoginWatchdog, [this] {
                                   // The server never answered the login: sign out and start over.
                                   s_.ShowBusy();
                                   if (disconnect_) disconnect_->Dispatch();
                               });
}

// Code 4 selects the ban text and any other code the general refusal. The timer stops first, or it
// would still dispatch a disconnect behind the alert.
void LoginViewMediator::OnSmartFoxLoginError(const std::int16_t& code, const std::string&,
                                             const gameserver::EventPtr&) {
    StopWatchdog();
    s_.HideBusy();
    s_.Alert(s_.T(code == 4 ? kBanned : kRefused), Colour::Red, s_.T("KAPAT"));
}

void LoginViewMediator::OnSmartFoxLoginResult(const gameserver::UserPtr&,
                                              const gameserver::SFSObjectPtr& data,
                                              const gameserver::EventPtr&) {
    StopWatchdog();
    // Without data the ad settings are passed on as null.
    auto ar = data ? data->GetSFSObject("ar") : nullptr;
    if (adLoader_) {
        try {
            adLoader_->SetAdSettings(ar);
        } catch (...) {
            // Ad settings never stop a sign-in.
        }
    }
    Log::Info("Firebase : LoginViewMediator -> Send DeviceToken");
    if (auto& push = FirebaseManager::Instance()) push->SendToken("LoginViewMediator");
    s_.HideBusy();
    // Destroying the view ends this mediator and its members, so the two services needed
    // afterwards are copied to locals first. No member may be touched after the Destroy call.
    auto views = s_.Views;
    auto home = home_;
    if (views) views->Destroy<LoginView>();  // this mediator goes here
    if (views && home) home->Open(*views);
}

}  // namespace kolvar::signin
