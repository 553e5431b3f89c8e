/*
 * Drives the sign-in screens, from loading the configuration to handing over to the home screen.
 * The splash loads the configuration, connects to the game server and schedules the login screen,
 * which dispatches login signals and closes once the server accepts the login. Signup, password
 * recovery and captcha requests go out as extension requests, with a timer that restores the form
 * if no answer comes. The mediators share services through ScreenServices and pass choices between
 * screens in SOManager's flags. Inject must run before OnRegister, since registration already uses
 * the injected services.
 */
#include "signin/SigninMediators.h"

#include <algorithm>
#include <cctype>

#include "framework/AlertView.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/UIItemValue.h"
#include "platform/inject/MediationBinder.h"
#include "signin/LoginService.h"
#include "signin/SigninKeys.h"

namespace kolvar::signin {

using base::Log;
using framework::AlertButtonVO;
using framework::SOManager;
using Colour = AlertButtonVO::AlertButtonColor;

// ---------------------------------------------------------------------------------------------

void ScreenServices::Inject(inject::Injector& in) {
    // Any of these can turn out null. The helpers below test for that, so mediators can call them
    // without checks of their own.
    Views = in.Get<framework::IViewManagerService>();
    Localization = in.Get<framework::ILocalizationService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    SmartFox = in.Get<connection::ISmartFoxService>();
}

// Returns a borrowed pointer that may be null, so callers test it before scheduling. An injected
// manager wins over the platform's; Inject doesn't fetch it, so it has to be set separately.
tween::TweenManager* ScreenServices::Tweens() const {
    if (InjectedTweens) return InjectedTweens.get();
    return framework::Platform::Current().tweens;
}

void ScreenServices::ShowBusy() const {
    if (Views) Views->Get<framework::LoadingView>(true);
}
void ScreenServices::HideBusy() const {
    if (Views) Views->Destroy<framework::LoadingView>();
}
void ScreenServices::Click() const {
    if (PlayAudio) PlayAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}
// Without a localization service the key itself comes back. Many keys are Turkish display texts,
// so T("KAPAT") still gives a readable label.
std::string ScreenServices::T(const std::string& text) const {
    return Localization ? Localization->_(text) : text;
}

// Builds a one-button alert and passes it on through the signal. With no signal bound nothing is
// shown and onClicked doesn't run.
void ScreenServices::Alert(const std::string& text, Colour colour, const std::string& button,
                           std::function<void()> onClicked, const std::string& id) const {
    if (!ShowAlert) return;
    auto vo = std::make_shared<framework::AlertVO>();
    vo->Id = id;
    vo->Text = text;
    AlertButtonVO b;
    b.Color = colour;
    b.Text = button;
    b.OnClicked = std::move(onClicked);
    vo->Buttons = std::vector<AlertButtonVO>{b};
    ShowAlert->Dispatch(vo);
}

namespace {

// A handle can be empty or outlive its object, so this helper and the ones after it resolve it
// first and skip a missing widget. A layout that lacks a label or button still registers.
void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// The button keeps the callback, so whatever it captures must stay valid for as long as the button
// can be clicked.
template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

void SetPlaceholder(const base::Handle<engine::InputField>& field, const std::string& value) {
    if (auto* f = field.Get())
        if (auto* p = f->Placeholder()) p->SetText(value);
}

// A missing field reads the same as an empty one. The member form rejects both, while the signup
// form sends both as an empty string.
std::string TextOf(const base::Handle<engine::InputField>& field) {
    auto* f = field.Get();
    return f ? f->GetText() : std::string();
}

// Hides a form by moving its body to x = -2000 and shows it by setting x to 0. The object stays
// active, so listeners and typed text are untouched. The earlier position isn't remembered, so the
// layout's resting x must be 0.
void MoveBody(const base::Handle<engine::SceneObject>& body, bool show) {
    if (auto* o = body.Get()) o->Rect().SetAnchoredX(show ? 0.0f : -2000.0f);
}

}  // namespace

// --- Splash ----------------------------------------------------------------------------------

void SplashViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    config_ = in.Get<IConfigLoaderService>();
    internet_ = in.Get<framework::IInternetStatusService>();
    connectionResult_ = in.Get<connection::SmartFoxConnectionResultSignal>();
    connectionLost_ = in.Get<connection::SmartFoxConnectionLostSignal>();
}

void SplashViewMediator::OnRegister() {
    if (internet_) internet_->Check();
    Init();
}

// The token is empty before connecting and after a result has been handled, so there is something
// to remove only when the splash goes away in mid-connection.
void SplashViewMediator::OnRemove() {
    if (connectionResult_ && resultToken_) connectionResult_->RemoveListener(resultToken_);
}

// Also the entry point for a retry, so it can run several times on one mediator. Both callbacks
// are bound to a handle on this object, because the load can finish after the splash has been
// destroyed.
void SplashViewMediator::Init() {
    if (!config_) return ConnectionProblem();
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    auto promise = config_->Load();
    promise->Then(self, [this](const std::shared_ptr<ConfigVO>& c) { OnConfigLoaded(c); });
    promise->OnFail(self, [this](const std::string&) { ConnectionProblem(); });
}

// Serves planned maintenance and connection failure alike; only the text differs. Retry closes the
// maintenance view, resets the connection and, if the splash still exists, waits kRetryDelay
// before Init loads the configuration again.
void SplashViewMediator::ShowMaintenance(const std::string& text) {
    if (!s_.Views) return;
    auto* view = s_.Views->Get<MaintenanceView>(true);
    if (!view) return;
    // The retry runs after this screen and possibly the splash are gone: it holds only shared
    // services, never this mediator.
    std::weak_ptr<framework::IViewManagerService> views = s_.Views;
    std::weak_ptr<connection::ISmartFoxService> smartFox = s_.SmartFox;
    auto tweens = s_.Tweens();
    // The raw this in the retry is used only once self has resolved, and self also owns the delay,
    // so no new load starts for a splash that has gone.
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    view->SetRetry(text, [this, self, views, smartFox, tweens] {
        if (auto v = views.lock()) v->Destroy<MaintenanceView>();
        if (auto sf = smartFox.lock()) sf->Reset();
        if (tweens && self) tweens->Delay(self, kRetryDelay, [this] { Init(); });
    });
}

void SplashViewMediator::ConnectionProblem() {
    ShowMaintenance(kConnectionProblem);
}

void SplashViewMediator::OnConfigLoaded(const std::shared_ptr<ConfigVO>& config) {
    if (!config) return ConnectionProblem();
    // During maintenance no listener is added and no connection is opened; a retry has to load the
    // configuration again first.
    if (config->maintenance_active_android) return ShowMaintenance(config->maintenance_text);
    SOManager::Reset();
    // Should an earlier listener still be attached, it is removed first, so one connection result
    // isn't handled twice. The new one must be in place before Connect, in case the result comes
    // at once.
    if (connectionResult_) {
        if (resultToken_) connectionResult_->RemoveListener(resultToken_);
        resultToken_ =
            connectionResult_->AddListener(this, &SplashViewMediator::OnConnectionResult);
    }
    if (s_.SmartFox) s_.SmartFox->Connect();
}

void SplashViewMediator::OnConnectionResult(const bool& ok, const float&,
                                            const gameserver::EventPtr&) {
    // One result is handled per attempt. Clearing the token afterwards keeps OnRemove and the next
    // attempt from removing the same listener again.
    if (connectionResult_ && resultToken_) connectionResult_->RemoveListener(resultToken_);
    resultToken_ = {};
    if (!ok) return ConnectionProblem();
    if (internet_) internet_->Check();
    // Copied to a local because destroying SplashView at the end also destroys this mediator and
    // its s_. The delayed call holds its own copy for the same reason.
    auto views = s_.Views;
    auto* tweens = s_.Tweens();
    if (tweens && views) {
        // The sign-in screen comes after the splash is gone; a connection lost in between
        // cancels it (the loss road opens a new splash).
        auto call = tweens->Delay(tween::Owner::Process(), kLoginViewDelay,
                                  [views] { views->Create<LoginView>(); });
        // The listener carries a copy of the timer handle, since the local one is gone by the time
        // a connection can be lost. The lambda is mutable because Kill acts on that captured copy.
        if (connectionLost_)
            connectionLost_->AddOnce(
                [call](const std::string&, const gameserver::EventPtr&) mutable { call.Kill(); });
    }
    if (views) views->Destroy<SplashView>();  // destroys this mediator
}

// --- Maintenance -----------------------------------------------------------------------------

void MaintenanceViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    SetText(view->RetryText, view->RetryMessage);
    OnClick(view->RetryButton, [h = View] {
        if (h && h->RetryAction) {
            // The view owns RetryAction, so the call goes through a local copy. Otherwise the
            // function object would be destroyed while it is still executing.
            auto action = h->RetryAction;  // the action destroys this view
            action();
        }
    });
    // The button appears only after kRetryButtonDelay, which spaces out repeated attempts. Without
    // a RetryAction it stays hidden and the view is a plain notice.
    if (auto* b = view->RetryButton.Get()) b->Object()->SetActive(false);
    if (view->RetryAction && s_.Tweens())
        s_.Tweens()->Delay(View, kRetryButtonDelay, [h = View] {
            if (h)
                if (auto* b = h->RetryButton.Get()) b->Object()->SetActive(true);
        });
}

// --- Sign-in screen --------------------------------------------------------------------------

void LoginViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    login_ = in.Get<ILoginService>();
    settings_ = in.Get<SigninSettings>();
    guestLogin_ = in.Get<GuestLoginSignal>();
    appleLogin_ = in.Get<AppleLoginSignal>();
    facebookLogin_ = in.Get<FacebookLoginSignal>();
    loginStart_ = in.Get<LoginStartSignal>();
    loginResult_ = in.Get<LoginResultSignal>();
    loginError_ = in.Get<connection::SmartFoxLoginErrorSignal>();
    serverLogin_ = in.Get<connection::SmartFoxLoginResultSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
}

// Clears leftovers of the previous session, wires the screen, then picks one way in, in this
// order: custom login, converting a guest to a Facebook user, stored login. If none applies, the
// screen waits for a button.
void LoginViewMediator::OnRegister() {
    // The message is cleared once shown, so it doesn't come up again the next time this screen
    // opens.
    if (!SOManager::displayErrorMessage.empty()) {
        s_.Alert(SOManager::displayErrorMessage, Colour::Red, "TAMAM");
        SOManager::displayErrorMessage.clear();
    }
    if (SigninHooks::StopRadio) SigninHooks::StopRadio();
    SOManager::PlayerIsAudioPlaying = false;
    SOManager::isGuest = false;
    SOManager::signup = false;
    SOManager::forgotPassword = false;

    // These must be attached before the automatic login at the end, which can dispatch
    // loginResult_ from inside this same method.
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
        // The language is part of the sprite name: a suffix of EN gives Login-SignInWithApple-EN.
        if (auto* apple = view->SignInWithAppleButton.Get())
            if (auto* image = apple->Object()->Find<engine::Image>())
                image->SetSpriteByName("Login-SignInWithApple-" + s_.T("LanguageSuffix"));
        SetText(view->TarvelinLoginButtonText, s_.T("Tarvelin İle giriş"));
        SetText(view->FacebookLoginButtonText, s_.T("Facebook İle giriş"));
        SetText(view->GuestLoginButtonText, s_.T("Misafir girişi"));
    }

    // A custom login skips the login signals and reports success directly, which starts the
    // watchdog in OnLoginResult. The return also applies when there is no info, so a stored login
    // isn't tried while custom login is enabled.
    if (login_ && login_->IsCustomLoginEnabled()) {
        if (auto info = login_->GetCustomLoginInfo(); info && loginResult_)
            loginResult_->Dispatch(true, *info);
        return;
    }
    if (SOManager::convertGuestToFacebookUser) return OnFacebookLoginButtonClicked();
    if (login_ && login_->HasLoginInfo()) {
        s_.ShowBusy();
        login_->TryLogin();
    }
}

// The watchdog goes first because its callback uses this mediator.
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

// The path is appended as it stands, so the configured root has to end in a slash. Without
// settings the root is empty, fails the prefix test and nothing opens.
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

// Success here isn't the server's answer yet. The busy view stays up and the watchdog runs until
// OnSmartFoxLoginResult or OnSmartFoxLoginError stops it. A second success restarts the timer
// instead of adding another.
void LoginViewMediator::OnLoginResult(const bool& ok, const LoginInfoVO&) {
    if (!ok) {
        s_.HideBusy();
        if (login_) login_->ClearAuthenticationData(true, LoginType::NONE);
        return;
    }
    StopWatchdog();
    if (auto* tweens = s_.Tweens())
        timer_ = tweens->Delay(base::MakeHandle(static_cast<base::Trackable*>(this)),
                               kLoginWatchdog, [this] {
                                   // The server never answered the login: sign out and start over.
                                   s_.ShowBusy();
                                   if (disconnect_) disconnect_->Dispatch();
                               });
}

// Code 4 selects kBanned and any other code, 2 for instance, selects kRefused. The login screen
// stays open, so the player can choose another way in.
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
    // A missing payload gives a null ar, and the hook is called with it all the same, so
    // SetAdSettings has to accept null.
    auto ar = data ? data->GetSFSObject("ar") : nullptr;
    if (SigninHooks::SetAdSettings) {
        try {
            SigninHooks::SetAdSettings(ar);
        } catch (...) {
            // Ad settings never stop a sign-in.
        }
    }
    Log::Info("Firebase : LoginViewMediator -> Send DeviceToken");
    if (SigninHooks::SendPushToken) SigninHooks::SendPushToken("LoginViewMediator");
    s_.HideBusy();
    // Destroying LoginView takes s_ along, so the service is held in a local and nothing after
    // that call may touch a member. OpenHome receives the service as an argument for this reason.
    auto views = s_.Views;
    if (views) views->Destroy<LoginView>();  // this mediator goes here
    if (views && SigninHooks::OpenHome) SigninHooks::OpenHome(*views);
}

// --- Member login form -----------------------------------------------------------------------

void TarvelinLoginViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    tarvelinLogin_ = in.Get<TarvelinLoginSignal>();
    loginResult_ = in.Get<LoginResultSignal>();
    guestLogin_ = in.Get<GuestLoginSignal>();
}

void TarvelinLoginViewMediator::OnRegister() {
    if (loginResult_) loginResult_->AddListener(this, &TarvelinLoginViewMediator::OnLoginResult);
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->CloseButton, [this] {
        // The sound comes first, because closing the view can take this mediator and its s_ with
        // it.
        s_.Click();
        Close();
    });
    OnClick(view->LoginButton, [this] { OnLoginButtonClicked(); });
    // Signup and password recovery send their requests over the game connection, so both links log
    // in as a guest and leave a flag for OpenSigninFormsForHome. One flag is set at a time:
    // link(true) gives signup true and forgotPassword false, link(false) the reverse.
    auto link = [this](bool signup) {
        SOManager::signup = signup;
        SOManager::forgotPassword = !signup;
        s_.Click();
        if (guestLogin_) guestLogin_->Dispatch();
    };
    OnClick(view->TarvelinSignupButton, [link] { link(true); });
    OnClick(view->TarvelinForgotPasswordButton, [link] { link(false); });
    if (auto* user = view->UsernameInputField.Get())
        user->onSubmit.AddListener([h = View](const std::string&) {
            if (h)
                if (auto* p = h->PasswordInputField.Get()) p->Focus();
        });
    if (auto* pw = view->PasswordInputField.Get()) {
        pw->SetContentType(engine::InputField::ContentType::Password);  // always masked
        pw->onSubmit.AddListener([this](const std::string&) { OnLoginButtonClicked(); });
    }
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->PasswordInputField, s_.T("Şifre"));
    SetText(view->TitleText, s_.T("Üye Girişi"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->LoginButtonText, s_.T("GİRİŞ"));
    SetText(view->TarvelinSignupButtonText, s_.T("Üye Ol"));
    SetText(view->TarvelinForgotPasswordButtonText, s_.T("Şifremi Unuttum"));
}

void TarvelinLoginViewMediator::OnRemove() {
    if (loginResult_) loginResult_->RemoveAllListeners(this);
}

// Runs for the button and for Return in the password field. If either value is empty the form
// shakes and nothing is dispatched. Values aren't trimmed, so a name of one space counts as filled
// in.
void TarvelinLoginViewMediator::OnLoginButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* f = view->UsernameInputField.Get()) f->Unfocus();
    if (auto* f = view->PasswordInputField.Get()) f->Unfocus();
    TarvelinLoginRequestVO request;
    request.Username = TextOf(view->UsernameInputField);
    request.Password = TextOf(view->PasswordInputField);
    if (request.Username.empty() || request.Password.empty()) return Shake();
    if (tarvelinLogin_) tarvelinLogin_->Dispatch(request);
    s_.Click();
}

void TarvelinLoginViewMediator::Shake() {
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    if (!view || !tweens) return;
    if (auto* body = view->Container.Get()) {
        // A short sideways jolt, back in place after 0.5 s.
        auto start = body->Rect().AnchoredPosition();
        body->Rect().SetAnchoredX(start.x + 20.0f);
        tweens->Delay(view->Container, 0.5, [h = view->Container, start] {
            if (h) h->Rect().SetAnchoredPosition(start);
        });
    }
}

// Only success closes the form. After a failure it stays open with the typed values, ready to be
// corrected.
void TarvelinLoginViewMediator::OnLoginResult(const bool& ok, const LoginInfoVO&) {
    if (ok) Close();
}

void TarvelinLoginViewMediator::Close() {
    if (s_.Views) s_.Views->Destroy<TarvelinLoginView>();
}

// --- Server forms ----------------------------------------------------------------------------

void ServerFormWatch::Start(const ScreenServices& s, base::Handle<base::Trackable> owner,
                            std::function<void()> bringBack) {
    // One timer serves the whole form: a new request replaces the wait of the previous one, so two
    // timeouts can't both raise an alert.
    timer_.Kill();
    auto* tweens = s.Tweens();
    if (!tweens) return;
    // s is captured by reference and must live as long as owner; the forms pass their own s_
    // together with a handle to themselves. On expiry the busy view goes and the form returns
    // before the alert, so the player can try again.
    timer_ = tweens->Delay(owner, kWatchdog, [&s, bringBack] {
        s.HideBusy();
        if (bringBack) bringBack();
        s.Alert(s.T(kTimeout), Colour::Red, s.T("KAPAT"));
    });
}

void TarvelinSignupViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    storage_ = in.Get<ISigninStorage>();
    config_ = in.Get<IConfigLoaderService>();
    captcha_ = in.Get<CaptchaSignal>();
    signupFailed_ = in.Get<SignupFailedSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
    responses_ = in.Get<connection::SmartFoxExtensionResponseSignal>();
}

void TarvelinSignupViewMediator::OnRegister() {
    // The listeners have to be in place before GetCaptcha(true) further down, or a quick answer
    // could be missed.
    if (signupFailed_)
        signupFailed_->AddListener(this, &TarvelinSignupViewMediator::OnSignupFailed);
    if (captcha_) captcha_->AddListener(this, &TarvelinSignupViewMediator::OnCaptcha);
    if (responses_) responses_->AddListener(this, &TarvelinSignupViewMediator::OnServerAnswer);
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->CaptchaButton, [this] { GetCaptcha(false); });
    OnClick(view->CloseButton, [this] {
        // Closing this form gives up the connection: it dispatches the disconnect signal and
        // doesn't destroy the view itself.
        if (disconnect_) disconnect_->Dispatch();
        s_.Click();
    });
    OnClick(view->SignupButton, [this] { OnSignupButtonClicked(); });
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->EmailInputField, s_.T("E-Posta"));
    SetPlaceholder(view->PasswordInputField, s_.T("Şifre"));
    SetPlaceholder(view->RePasswordInputField, s_.T("Şifre (Tekrar)"));
    SetPlaceholder(view->CaptchaInputField, s_.T("Resim Karakterleri"));
    for (auto* f : {view->PasswordInputField.Get(), view->RePasswordInputField.Get()})
        if (f) f->SetContentType(engine::InputField::ContentType::Password);
    // Return moves along the fields.
    std::vector<base::Handle<engine::InputField>> chain = {
        view->UsernameInputField, view->EmailInputField, view->PasswordInputField,
        view->RePasswordInputField, view->CaptchaInputField};
    for (size_t i = 0; i < chain.size(); ++i)
        if (auto* f = chain[i].Get()) {
            // The last field gets an empty next: with five fields, i = 4 gives 5 < 5, which is
            // false, so Return there only drops the focus. The others pass the focus on after 0.1
            // s, once the current field has let go.
            base::Handle<engine::InputField> next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
            f->onSubmit.AddListener([this, me = chain[i], next](const std::string&) {
                if (me) me->Unfocus();
                if (next && s_.Tweens())
                    s_.Tweens()->Delay(next, 0.1, [next] {
                        if (next) next->Focus();
                    });
            });
        }
    SetText(view->FemaleText, s_.T("Kadın"));
    SetText(view->MaleText, s_.T("Erkek"));
    SetText(view->TitleText, s_.T("Üye Ol"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->SignupButtonText, s_.T("ÜYE OL"));
    GetCaptcha(true);
    // The greeting appears only if a guest name is stored under the key that belongs to this
    // configuration. A missing entry counts as an empty name, and without localization the bare
    // name is shown.
    if (storage_) {
        auto key = LoginService::Suffixed(keys::kLoginGuest, config_.get());
        auto name = storage_->HasKey(key) ? storage_->GetString(key) : std::string();
        if (!name.empty())
            SetText(view->GuestInfo,
                    s_.Localization
                        ? s_.Localization->_(
                              "{0} ile giriş yaptınız.\nÜye olmak için formu doldurunuz. Aldığınız "
                              "kullanıcı adı ile tüm Tarvelin oyunlarımıza giriş yapabilirsiniz.",
                              {name})
                        : name);
    }
}

void TarvelinSignupViewMediator::OnRemove() {
    watch_.Stop();
    if (signupFailed_) signupFailed_->RemoveAllListeners(this);
    if (captcha_) captcha_->RemoveAllListeners(this);
    if (responses_) responses_->RemoveAllListeners(this);
}

void TarvelinSignupViewMediator::Activate(bool show) {
    if (auto* view = View.Get()) MoveBody(view->Container, show);
}

// The opening call passes force and leaves the form in view. The refresh button doesn't, so the
// form moves away until OnCaptcha or the timeout brings it back.
void TarvelinSignupViewMediator::GetCaptcha(bool force) {
    if (!force) Activate(false);
    auto params = gameserver::SFSObject::NewInstance();
    params->PutBool("f", force);
    if (s_.SmartFox)
        s_.SmartFox->Send(gameserver::ExtensionRequest{"$CAPTCHA", params, nullptr},
                          connection::SmartFoxQueueType::NONE);
    // The wait starts even if there was no service to send through, so a form that was moved away
    // still returns by timeout.
    watch_.Start(s_, base::MakeHandle(static_cast<base::Trackable*>(this)),
                 [this] { Activate(true); });
}

// The timer stops and the form returns before the picture is examined, so an image that can't be
// decoded doesn't leave the form off screen.
void TarvelinSignupViewMediator::OnCaptcha(const std::vector<std::uint8_t>& image) {
    watch_.Stop();
    Activate(true);
    auto* view = View.Get();
    if (!view) return;
    auto* raw = view->Captcha.Get();
    if (!raw) return;
    std::shared_ptr<engine::Texture> texture;
    if (auto* decoder = engine::SpriteStore::Default().Decoder()) {
        std::string error;
        texture = decoder->Decode(image, error);
    }
    // A missing decoder, a failed decode and a size that UsableCaptcha refuses all end here.
    // Clearing the texture keeps an outdated picture from staying on screen.
    if (!texture || !UsableCaptcha(texture->Width(), texture->Height())) {
        // No picture, but the form stays usable: the refresh button asks for another.
        raw->SetTexture(nullptr);
        return;
    }
    raw->SetTexture(texture);
}

// Values are sent as typed, blanks included, and the two passwords aren't compared here. The form
// then stays off screen while the timer runs.
void TarvelinSignupViewMediator::OnSignupButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    s_.ShowBusy();
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("u", TextOf(view->UsernameInputField));
    params->PutUtfString("e", TextOf(view->EmailInputField));
    params->PutUtfString("p", TextOf(view->PasswordInputField));
    params->PutUtfString("r", TextOf(view->RePasswordInputField));
    // Gender stays empty if no toggle is active or the active one carries no UIItemValue. The key
    // g is sent even then.
    std::string gender;
    if (auto* group = view->GenderToggleGroup.Get())
        if (auto* toggle = group->FirstActiveToggle())
            if (auto* value = toggle->Object()->Find<engine::UIItemValue>()) gender = value->Value;
    params->PutUtfString("g", gender);
    params->PutUtfString("c", TextOf(view->CaptchaInputField));
    Activate(false);
    if (s_.SmartFox)
        s_.SmartFox->Send(gameserver::ExtensionRequest{"$G2U", params, nullptr},
                          connection::SmartFoxQueueType::NONE);
    s_.Click();
    watch_.Start(s_, base::MakeHandle(static_cast<base::Trackable*>(this)),
                 [this] { Activate(true); });
}

// Ends the wait and nothing more; for a captcha, OnCaptcha brings the form back. Other commands
// leave the timer running, since they don't answer this form's requests.
void TarvelinSignupViewMediator::OnServerAnswer(const std::string& cmd,
                                                const gameserver::SFSObjectPtr&,
                                                const gameserver::EventPtr&) {
    if (cmd == "$SM" || cmd == "$CAPTCHA") watch_.Stop();
}

void TarvelinForgotPasswordViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    signupFailed_ = in.Get<SignupFailedSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
    responses_ = in.Get<connection::SmartFoxExtensionResponseSignal>();
}

void TarvelinForgotPasswordViewMediator::OnRegister() {
    if (signupFailed_)
        signupFailed_->AddListener(this, &TarvelinForgotPasswordViewMediator::OnSignupFailed);
    if (responses_)
        responses_->AddListener(this, &TarvelinForgotPasswordViewMediator::OnServerAnswer);
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->CloseButton, [this] {
        if (disconnect_) disconnect_->Dispatch();
        s_.Click();
    });
    OnClick(view->DoneButton, [this] { OnDoneButtonClicked(); });
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->EmailInputField, s_.T("E-Posta"));
    // Return moves on to the e-mail field with the same 0.1 s pause as in the signup form. The
    // fields are captured as handles and tested again, because the delayed call may find them
    // gone.
    if (auto* user = view->UsernameInputField.Get())
        user->onSubmit.AddListener([this, me = view->UsernameInputField,
                                    next = view->EmailInputField](const std::string&) {
            if (me) me->Unfocus();
            if (next && s_.Tweens())
                s_.Tweens()->Delay(next, 0.1, [next] {
                    if (next) next->Focus();
                });
        });
    if (auto* email = view->EmailInputField.Get())
        email->onSubmit.AddListener([me = view->EmailInputField](const std::string&) {
            if (me) me->Unfocus();  // nothing is sent from the keyboard
        });
    SetText(view->TitleText, s_.T("Şifremi Unuttum"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->DoneButtonText, s_.T("GÖNDER"));
}

void TarvelinForgotPasswordViewMediator::OnRemove() {
    watch_.Stop();
    if (signupFailed_) signupFailed_->RemoveAllListeners(this);
    if (responses_) responses_->RemoveAllListeners(this);
}

void TarvelinForgotPasswordViewMediator::Activate(bool show) {
    if (auto* view = View.Get()) MoveBody(view->Container, show);
}

// Reached only from the button. As in the signup form, the values are sent unchecked and the timer
// starts even if no service was there to send them.
void TarvelinForgotPasswordViewMediator::OnDoneButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    s_.ShowBusy();
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("u", TextOf(view->UsernameInputField));
    params->PutUtfString("e", TextOf(view->EmailInputField));
    Activate(false);
    if (s_.SmartFox)
        s_.SmartFox->Send(gameserver::ExtensionRequest{"$FP", params, nullptr},
                          connection::SmartFoxQueueType::NONE);
    s_.Click();
    watch_.Start(s_, base::MakeHandle(static_cast<base::Trackable*>(this)),
                 [this] { Activate(true); });
}

// This form requests no captcha, so $SM is the one command that ends its wait.
void TarvelinForgotPasswordViewMediator::OnServerAnswer(const std::string& cmd,
                                                        const gameserver::SFSObjectPtr&,
                                                        const gameserver::EventPtr&) {
    if (cmd == "$SM") watch_.Stop();
}

// --- Account deletion notice -----------------------------------------------------------------

void AccountDeletingViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    settings_ = in.Get<SigninSettings>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
}

// Returns an empty string if the root isn't https, which the caller takes as nothing to open. One
// trailing slash is dropped, so roots with and without it give the same result. The text values
// are percent-encoded so that a character such as & can't start a new parameter: a&b becomes
// a%26b.
std::string AccountDeletingViewMediator::AccountPageUrl(const std::string& siteRoot,
                                                        const std::string& language,
                                                        const std::string& userName,
                                                        const std::string& pin) {
    if (siteRoot.rfind("https://", 0) != 0) return {};
    std::string root = siteRoot;
    if (!root.empty() && root.back() == '/') root.pop_back();
    auto enc = [](const std::string& v) { return engine::PercentEncode(v); };
    return root + "/account/?l=" + enc(language) + "&gid=" + std::to_string(kGameId) +
           "&t=d&uid=" + enc(userName) + "&pin=" + enc(pin);
}

void AccountDeletingViewMediator::OnRegister() {
    language_ = s_.T("LanguageSuffix");
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes. TR becomes tr.
    std::transform(language_.begin(), language_.end(), language_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto* view = View.Get();
    if (!view) return;
    SetText(view->MessageText, s_.T("Hesabınızın silme işlemine devam ediliyor!"));
    OnClick(view->CloseButton, [this] { OnClose(); });
    SetText(view->ControlButtonText, s_.T("Kontrol Et"));
    OnClick(view->ControlButton, [this] {
        if (closed_) return;
        auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
        // The user name is read at the moment of the click, so a user who is gone by then gives an
        // empty uid. The pin was read when the view opened.
        auto url = AccountPageUrl(settings_ ? settings_->WebSiteRoot : std::string(), language_,
                                  me ? me->Name() : std::string(), pin_);
        if (!url.empty())
            if (auto* browser = framework::Platform::Current().browser) browser->Open(url);
        // Runs whether or not a page was opened, so both buttons end in the same logout.
        OnClose();
    });
    // The pin lies in the object sd inside the user variable puv. If a level is missing, pin_
    // keeps its initial value and the view works on without it.
    if (auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr)
        if (const auto* puv = me->GetVariable("puv"); puv && !puv->IsNull())
            if (auto obj = puv->GetSFSObjectValue())
                if (auto sd = obj->GetSFSObject("sd")) pin_ = sd->GetUtfString("pin");
}

// closed_ is set before the logout, so a call that comes back here during it returns at once. The
// HomeLogout hook takes precedence and the disconnect signal is the fallback; one call doesn't use
// both.
void AccountDeletingViewMediator::OnClose() {
    if (closed_) return;
    closed_ = true;
    if (SigninHooks::HomeLogout)
        SigninHooks::HomeLogout();
    else if (disconnect_)
        disconnect_->Dispatch();
    // The view is looked up again after the logout, which may already have removed it.
    if (auto* view = View.Get())
        for (auto* b : {view->CloseButton.Get(), view->ControlButton.Get()})
            if (b) b->SetInteractable(false);
}

// --- Captcha command -------------------------------------------------------------------------

void CaptchaCommand::Execute() {
    // Other commands return without Fail, which leaves their sequence running. A captcha answer
    // reaches Fail even if no user, data or signal was there to pass the image on.
    if (Command != "$CAPTCHA") return;
    if (SmartFoxService && SmartFoxService->Me() && Data && Captcha)
        Captcha->Dispatch(Data->GetByteArray("res"));
    Fail();  // ends the response sequence for this answer
}

// --- Wiring ----------------------------------------------------------------------------------

void SigninViewsConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                  inject::MediationBinder& mediation) {
    // A binding that already exists is kept. Sender and listeners have to share one instance,
    // otherwise CaptchaCommand would dispatch on a signal that the signup form doesn't hear.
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

}  // namespace kolvar::signin

namespace kolvar::signin {

// Opens at most one form and returns its name, or null if none applies. The flags left by the
// member login form come first and need no user; the deletion notice is considered only after
// them. The name is a string literal, so the caller must not free it.
const char* OpenSigninFormsForHome(framework::IViewManagerService& views,
                                   const gameserver::UserPtr& me) {
    if (SOManager::signup) {
        views.Create<TarvelinSignupView>();
        return "TarvelinSignupView";
    }
    if (SOManager::forgotPassword) {
        views.Create<TarvelinForgotPasswordView>();
        return "TarvelinForgotPasswordView";
    }
    if (!me) return nullptr;
    // The notice needs the object sd inside puv with its d flag true. A missing or null level
    // counts as no pending deletion.
    const auto* puv = me->GetVariable("puv");
    auto obj = puv && !puv->IsNull() ? puv->GetSFSObjectValue() : nullptr;
    auto sd = obj ? obj->GetSFSObject("sd") : nullptr;
    if (sd && sd->GetBool("d")) {
        views.Get<AccountDeletingView>(true);
        return "AccountDeletingView";
    }
    return nullptr;
}

}  // namespace kolvar::signin
