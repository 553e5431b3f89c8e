/*
 * Drives the forgotten-password form from typed fields to server request and back. The button
 * handler packs the fields and gives them to request_, which gets a callback for hiding or showing
 * the form body and is told of each server answer through OnServerAnswer. A SignupFailedSignal
 * also brings the body back. Only the body moves, so the view and its input fields keep their text
 * meanwhile.
 */
#include "signin/TarvelinForgotPasswordViewMediator.h"

#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::signin {

using Cmd = connection::SmartFoxExtensionCommands;
using widgets::OnClick;
using widgets::SetPlaceholder;
using widgets::SetText;
using widgets::TextOf;

// s_ is declared before request_ in the class, so it is already constructed when it is passed
// here, though its services arrive only with Inject. Swapping the two members would break that.
TarvelinForgotPasswordViewMediator::TarvelinForgotPasswordViewMediator()
    : request_(s_, base::MakeHandle(static_cast<base::Trackable*>(this)),
               [this](bool show) { Activate(show); }, {Cmd::SystemMessage}) {}

void TarvelinForgotPasswordViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    signupFailed_ = in.Get<SignupFailedSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
    responses_ = in.Get<connection::SmartFoxExtensionResponseSignal>();
}

void TarvelinForgotPasswordViewMediator::OnRegister() {
    // The signals are connected before the view is looked up, and OnRemove disconnects them by
    // owner, so no tokens need to be kept.
    if (signupFailed_)
        signupFailed_->AddListener(this, &TarvelinForgotPasswordViewMediator::OnSignupFailed);
    if (responses_)
        responses_->AddListener(this, &TarvelinForgotPasswordViewMediator::OnServerAnswer);
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->CloseButton, [this] {
        // Closing does not destroy the view here; it asks for a disconnect, since this form is
        // opened from the home screen after a sign-in.
        if (disconnect_) disconnect_->Dispatch();
        s_.Click();
    });
    OnClick(view->DoneButton, [this] { OnDoneButtonClicked(); });
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->EmailInputField, s_.T("E-Posta"));
    if (auto* user = view->UsernameInputField.Get())
        user->onSubmit.AddListener(
            [this, me = view->UsernameInputField,
             next = view->EmailInputField](const std::string&) { s_.FocusLater(me, next); });
    if (auto* email = view->EmailInputField.Get())
        email->onSubmit.AddListener([me = view->EmailInputField](const std::string&) {
            if (me) me->Unfocus();  // nothing is sent from the keyboard
        });
    SetText(view->TitleText, s_.T("Şifremi Unuttum"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->DoneButtonText, s_.T("GÖNDER"));
    if (auto* tweens = s_.Tweens()) view->InitAnimation(*tweens);
}

void TarvelinForgotPasswordViewMediator::OnRemove() {
    // The request is stopped first, so it is no longer running when the listeners and then the
    // mediator go away.
    request_.Stop();
    if (signupFailed_) signupFailed_->RemoveAllListeners(this);
    if (responses_) responses_->RemoveAllListeners(this);
}

void TarvelinForgotPasswordViewMediator::Activate(bool show) {
    if (auto* view = View.Get()) view->Animate(s_.Tweens(), show);
}

void TarvelinForgotPasswordViewMediator::OnDoneButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    // The fields go out as typed, empty ones included; this side makes no check of its own.
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("u", TextOf(view->UsernameInputField));
    params->PutUtfString("e", TextOf(view->EmailInputField));
    request_.Submit(Cmd::ForgetPassword, params);
}

void TarvelinForgotPasswordViewMediator::OnServerAnswer(const std::string& cmd,
                                                        const gameserver::SFSObjectPtr&,
                                                        const gameserver::EventPtr&) {
    request_.OnAnswer(cmd);
}

}  // namespace kolvar::signin
