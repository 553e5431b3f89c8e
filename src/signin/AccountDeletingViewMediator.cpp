/*
 * Shows the deletion notice and signs the user out through either of its two buttons. OnRegister
 * sets the texts, hooks up the buttons and takes the pin from the user's own variables; the
 * control button builds the account page address from name and pin, opens it and goes on to
 * OnClose. Both buttons share closed_, which makes the sign-out happen once.
 */
#include "signin/AccountDeletingViewMediator.h"

#include <algorithm>
#include <cctype>

#include "framework/Platform.h"
#include "platform/engine/services/HttpClient.h"

namespace kolvar::signin {

using widgets::OnClick;
using widgets::SetText;

void AccountDeletingViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    settings_ = in.Get<SigninSettings>();
    home_ = in.Get<IHomeScreen>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
}

std::string AccountDeletingViewMediator::AccountPageUrl(const std::string& siteRoot,
                                                        const std::string& language,
                                                        const std::string& userName,
                                                        const std::string& pin) {
    // An empty result tells the caller to open nothing; the prefix match is case-sensitive.
    if (siteRoot.rfind("https://", 0) != 0) return {};
    std::string root = siteRoot;
    // One trailing slash goes, since the path added below begins with its own.
    if (!root.empty() && root.back() == '/') root.pop_back();
    auto enc = [](const std::string& v) { return engine::PercentEncode(v); };
    return root + "/account/?l=" + enc(language) + "&gid=" + std::to_string(kGameId) +
           "&t=d&uid=" + enc(userName) + "&pin=" + enc(pin);
}

void AccountDeletingViewMediator::OnRegister() {
    language_ = s_.T("LanguageSuffix");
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
        // The user name is read before OnClose signs the user out.
        auto url = AccountPageUrl(settings_ ? settings_->WebSiteRoot : std::string(), language_,
                                  me ? me->Name() : std::string(), pin_);
        if (!url.empty())
            if (auto* browser = framework::Platform::Current().browser) browser->Open(url);
        // Runs even when there was no address or no browser to open it.
        OnClose();
    });
    // If a level is missing, pin_ stays empty. The button reads it at click time, so it may be
    // filled after the handler is set.
    if (auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr)
        if (const auto* puv = me->GetVariable("puv"); puv && !puv->IsNull())
            if (auto obj = puv->GetSFSObjectValue())
                if (auto sd = obj->GetSFSObject("sd")) pin_ = sd->GetUtfString("pin");
}

void AccountDeletingViewMediator::OnClose() {
    if (closed_) return;
    // Set before signing out, so a call that comes back here returns at once.
    closed_ = true;
    if (home_)
        home_->Logout();
    else if (disconnect_)
        disconnect_->Dispatch();
    if (auto* view = View.Get())
        for (auto* b : {view->CloseButton.Get(), view->ControlButton.Get()})
            if (b) b->SetInteractable(false);
}

}  // namespace kolvar::signin
