/*
 * Drives the sign-up form, which needs a captcha picture from the server before it can be filled
 * in. Opening the form asks for the first picture, the refresh button asks for another, and
 * OnCaptcha puts the result on the form. Captcha and sign-up requests share one request_, which
 * hides or shows the body through Activate and hears of server answers through OnServerAnswer. The
 * body also returns when a captcha arrives or SignupFailedSignal fires. OnRemove stops the request
 * and drops the signal listeners.
 */
#include "signin/TarvelinSignupViewMediator.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/UIItemValue.h"
#include "signin/LoginService.h"
#include "signin/SigninKeys.h"

namespace kolvar::signin {

using Cmd = connection::SmartFoxExtensionCommands;
using widgets::OnClick;
using widgets::SetPlaceholder;
using widgets::SetText;
using widgets::TextOf;

// s_ must stay declared before request_ in the class, because it is passed here and has to be
// constructed by then. Unlike the forgotten-password form, the command list also holds Captcha,
// since this form sends that request too.
TarvelinSignupViewMediator::TarvelinSignupViewMediator()
    : request_(s_, base::MakeHandle(static_cast<base::Trackable*>(this)),
               [this](bool show) { Activate(show); }, {Cmd::SystemMessage, Cmd::Captcha}) {}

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
    if (signupFailed_)
        signupFailed_->AddListener(this, &TarvelinSignupViewMediator::OnSignupFailed);
    if (captcha_) captcha_->AddListener(this, &TarvelinSignupViewMediator::OnCaptcha);
    if (responses_) responses_->AddListener(this, &TarvelinSignupViewMediator::OnServerAnswer);
    auto* view = View.Get();
    if (!view) return;
    // A refresh sends false, while the request made on opening, further down, sends true.
    OnClick(view->CaptchaButton, [this] { GetCaptcha(false); });
    OnClick(view->CloseButton, [this] {
        if (disconnect_) disconnect_->Dispatch();
        s_.Click();
    });
    OnClick(view->SignupButton, [this] { OnSignupButtonClicked(); });
    SetPlaceholder(view->UsernameInputField, s_.T("Kullanıcı Adı"));
    SetPlaceholder(view->EmailInputField, s_.T("E-Posta"));
    SetPlaceholder(view->PasswordInputField, s_.T("Şifre"));
    SetPlaceholder(view->RePasswordInputField, s_.T("Şifre (Tekrar)"));
    SetPlaceholder(view->CaptchaInputField, s_.T("Resim Karakterleri"));
    // Both password boxes are masked; a box absent from the layout gives a null pointer and is
    // skipped.
    for (auto* f : {view->PasswordInputField.Get(), view->RePasswordInputField.Get()})
        if (f) f->SetContentType(engine::InputField::ContentType::Password);
    // Return moves along the fields; the last one only lets go (the gender has no box).
    std::vector<base::Handle<engine::InputField>> chain = {
        view->UsernameInputField, view->EmailInputField, view->PasswordInputField,
        view->RePasswordInputField, view->CaptchaInputField};
    // Each handler keeps copies of its two handles, so it does not depend on the local vector.
    // With five fields, index 3 leads to the captcha box, and index 4 gets a null next because 4 +
    // 1 is not below 5.
    for (size_t i = 0; i < chain.size(); ++i)
        if (auto* f = chain[i].Get()) {
            base::Handle<engine::InputField> next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
            f->onSubmit.AddListener(
                [this, me = chain[i], next](const std::string&) { s_.FocusLater(me, next); });
        }
    SetText(view->FemaleText, s_.T("Kadın"));
    SetText(view->MaleText, s_.T("Erkek"));
    SetText(view->TitleText, s_.T("Üye Ol"));
    SetText(view->CloseButtonText, s_.T("KAPAT"));
    SetText(view->SignupButtonText, s_.T("ÜYE OL"));
    // The captcha listener was added above, before this request goes out, so the answer finds it
    // in place.
    GetCaptcha(true);
    if (storage_) {
        // The key is built by LoginService with the current configuration, so the guest name is
        // looked up under a configuration-dependent key. With no stored name, GuestInfo keeps
        // whatever text the layout gave it.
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
    if (auto* tweens = s_.Tweens()) view->InitAnimation(*tweens);
}

void TarvelinSignupViewMediator::OnRemove() {
    request_.Stop();
    if (signupFailed_) signupFailed_->RemoveAllListeners(this);
    if (captcha_) captcha_->RemoveAllListeners(this);
    if (responses_) responses_->RemoveAllListeners(this);
}

void TarvelinSignupViewMediator::Activate(bool show) {
    if (auto* view = View.Get()) view->Animate(s_.Tweens(), show);
}

void TarvelinSignupViewMediator::GetCaptcha(bool force) {
    auto params = gameserver::SFSObject::NewInstance();
    // The flag is used twice with opposite sense: opening the form sends "f" true and passes false
    // as the last argument of Ask, and a refresh does the reverse.
    params->PutBool("f", force);
    request_.Ask(Cmd::Captcha, params, !force);
}

void TarvelinSignupViewMediator::OnCaptcha(const std::vector<std::uint8_t>& image) {
    // The wait ends and the body comes back before the picture is examined, so an undecodable or
    // missing image cannot leave the form hidden.
    request_.Stop();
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
    // The null test comes first, because the size can be read only from a decoded texture. A 200 x
    // 70 picture passes, while 199 x 70 is treated like one that failed to decode. Clearing the
    // texture also removes the previous captcha, which would no longer be the one to type.
    if (!texture || !UsableCaptcha(texture->Width(), texture->Height())) {
        // No picture, but the form stays usable: the refresh button asks for another.
        raw->SetTexture(nullptr);
        return;
    }
    raw->SetTexture(texture);
}

void TarvelinSignupViewMediator::OnSignupButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("u", TextOf(view->UsernameInputField));
    params->PutUtfString("e", TextOf(view->EmailInputField));
    params->PutUtfString("p", TextOf(view->PasswordInputField));
    params->PutUtfString("r", TextOf(view->RePasswordInputField));
    // The gender stays an empty string when the group is missing, no toggle is active, or the
    // active toggle carries no UIItemValue. It is sent that way, not refused here.
    std::string gender;
    if (auto* group = view->GenderToggleGroup.Get())
        if (auto* toggle = group->FirstActiveToggle())
            if (auto* value = toggle->Object()->Find<engine::UIItemValue>()) gender = value->Value;
    params->PutUtfString("g", gender);
    params->PutUtfString("c", TextOf(view->CaptchaInputField));
    // Both password entries travel, as "p" and "r", without being compared on this side.
    request_.Submit(Cmd::Guest2User, params);
}

void TarvelinSignupViewMediator::OnServerAnswer(const std::string& cmd,
                                                const gameserver::SFSObjectPtr&,
                                                const gameserver::EventPtr&) {
    request_.OnAnswer(cmd);
}

}  // namespace kolvar::signin
