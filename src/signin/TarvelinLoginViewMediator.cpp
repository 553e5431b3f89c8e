/*
 * Collects member credentials and passes them on as a signal; the sign-in itself happens
 * elsewhere. The form stays open after a dispatch and closes when LoginResultSignal reports
 * success, so a failed attempt leaves the fields in place. The sign-up and forgotten-password
 * links do not open their forms: they leave a mark in SOManager and request a guest sign-in, and
 * the home screen reads the mark when it starts.
 */
#include "signin/TarvelinLoginViewMediator.h"

#include "framework/SOManager.h"

namespace kolvar::signin {

using framework::SOManager;
using widgets::OnClick;
using widgets::SetPlaceholder;
using widgets::SetText;
using widgets::TextOf;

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
    OnClick(view->CloseButton, [this] { OnCloseButtonClicked(); });
    OnClick(view->LoginButton, [this] { OnLoginButtonClicked(); });
    // The marks must be set before the dispatch, because the guest sign-in leads to the home
    // screen that reads them. Each link writes both, so a mark left by an earlier click cannot
    // compete: link(false) gives signup false and forgotPassword true. The handlers copy this
    // lambda, which holds only the mediator pointer.
    auto link = [this](bool signup) {
        SOManager::signup = signup;
        SOManager::forgotPassword = !signup;
        s_.Click();
        if (guestLogin_) guestLogin_->Dispatch();
    };
    OnClick(view->TarvelinSignupButton, [link] { link(true); });
    OnClick(view->TarvelinForgotPasswordButton, [link] { link(false); });
    if (auto* user = view->UsernameInputField.Get())
        user->onSubmit.AddListener(
            [this, from = view->UsernameInputField,
             to = view->PasswordInputField](const std::string&) { s_.FocusLater(from, to); });
    if (auto* pw = view->PasswordInputField.Get()) {
        pw->SetContentType(engine::InputField::ContentType::Password);  // always masked
        // Submitting the password field takes the same path as the button, including the check for
        // empty fields.
        pw->onSubmit.AddListener([this](const std::string&) { OnLoginButtonClicked(); });
    }
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->PasswordInputField, s_.T("Şifre"));
    SetText(view->TitleText, s_.T("Üye Girişi"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->LoginButtonText, s_.T("GİRİŞ"));
    SetText(view->TarvelinSignupButtonText, s_.T("Üye Ol"));
    SetText(view->TarvelinForgotPasswordButtonText, s_.T("Şifremi Unuttum"));
    if (auto* tweens = s_.Tweens()) view->InitAnimation(*tweens);
}

void TarvelinLoginViewMediator::OnRemove() {
    if (loginResult_) loginResult_->RemoveAllListeners(this);
}

void TarvelinLoginViewMediator::OnLoginButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    // Both fields give up focus before their text is read, whether or not the attempt goes ahead.
    if (auto* f = view->UsernameInputField.Get()) f->Unfocus();
    if (auto* f = view->PasswordInputField.Get()) f->Unfocus();
    TarvelinLoginRequestVO request;
    request.Username = TextOf(view->UsernameInputField);
    request.Password = TextOf(view->PasswordInputField);
    // One empty field is enough to stop: a name with no password only shakes the form, and neither
    // the dispatch nor Click happens.
    if (request.Username.empty() || request.Password.empty()) {
        if (auto* tweens = s_.Tweens()) view->Shake(*tweens);
        return;
    }
    if (tarvelinLogin_) tarvelinLogin_->Dispatch(request);
    s_.Click();
}

void TarvelinLoginViewMediator::OnCloseButtonClicked() {
    s_.Click();
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    // Without a tween manager there is no fade to wait for, so the form closes at once.
    if (!view || !tweens) return Close();
    // The fade belongs to the view's group: it cannot outlive the view.
    view->CloseAnimation(*tweens, [this] { Close(); });
}

void TarvelinLoginViewMediator::OnLoginResult(const bool& ok, const LoginInfoVO&) {
    if (ok) Close();
}

void TarvelinLoginViewMediator::Close() {
    if (s_.Views) s_.Views->Destroy<TarvelinLoginView>();
}

}  // namespace kolvar::signin
