/*
 * Sorts one "$SM" message by the fields it carries and turns it into signals, views or alerts.
 * Execute tries "type", then "code", then "ecode", and the first one present decides alone; a
 * message with none of them becomes a notice through ShowNotice. Outcome handles the "ecode"
 * cases, and both build their alerts with OneButton. Button actions may run long after the command
 * is done, so they hold services weakly and copy the values they need.
 */
#include "app/SystemMessageCommand.h"

#include "app/standins/StandInStore.h"
#include "framework/AlertView.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "lobby/LobbyViews.h"
#include "platform/base/Log.h"

namespace kolvar::app {

using namespace framework;

namespace {
// For "  Hi \n" first is 2 and last is 3, which keeps 2 characters. Text made of blanks alone
// returns early, as there is no first character to count from.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
}  // namespace

void CheckSystemMessageCommand::Inject(inject::Injector& in) {
    showAlert_ = in.Get<ShowAlertSignal>();
    destroyAlert_ = in.Get<DestroyAlertViewWithIdSignal>();
    systemMessage_ = in.Get<SystemMessageSignal>();
    toChat_ = in.Get<SystemMessageToChatSignal>();
    toGame_ = in.Get<SystemMessageToGameSignal>();
    localization_ = in.Get<ILocalizationService>();
    login_ = in.Get<ILoginService>();
    views_ = in.Get<IViewManagerService>();
    playAudio_ = in.Get<PlayAudioSignal>();
    disconnect_ = in.Get<DisconnectSignal>();
    signupFailed_ = in.Get<SignupFailedSignal>();
}

// The fixed id lets a later notice close this alert through DestroyAlertViewWithIdSignal. An empty
// action leaves the button with no callback of its own.
AlertVOPtr CheckSystemMessageCommand::OneButton(const std::string& text, const std::string& caption,
                                                bool green, std::function<void()> action) const {
    auto vo = std::make_shared<AlertVO>();
    vo->Id = kAlertId;
    vo->Text = text;
    AlertButtonVO button;
    button.Color =
        green ? AlertButtonVO::AlertButtonColor::Green : AlertButtonVO::AlertButtonColor::Red;
    button.Text = caption;
    button.OnClicked = std::move(action);
    vo->Buttons = std::vector<AlertButtonVO>{std::move(button)};
    return vo;
}

void CheckSystemMessageCommand::Execute() {
    if (Command != kActsOn) return;
    // Every "$SM" ends the response sequence, an empty one too.
    struct EndSequence {
        // Runs on each return below, so no path can forget Fail. It is declared after the check of
        // Command, which means other commands leave the sequence untouched.
        inject::Command& command;
        ~EndSequence() { command.Fail(); }
    } endSequence{*this};
    // Missing data gives an empty message and ends at the check below, so the later uses of data
    // need no null test.
    const gameserver::SFSObject* data = Data.get();
    const std::string message = data ? Trim(data->GetUtfString("message")) : std::string();
    const int32_t store = data ? data->GetInt("store", 0) : 0;
    if (message.empty()) return;
    // Sent before the sorting, so listeners hear typed and coded messages as well as notices.
    if (systemMessage_) systemMessage_->Dispatch(message);

    if (data->ContainsKey("type")) {
        if (data->GetUtfString("type") == "chat" && toChat_) toChat_->Dispatch(message);
        return;
    }
    if (data->ContainsKey("code")) {
        const int32_t code = data->GetInt("code");
        if (code == 2) {
            if (!views_) return;
            if (auto* view = views_->Create<lobby::InviteMyFriendRequestView>()) {
                view->ScreenName = data->GetUtfString("sn");
                view->Message = message;
                view->RoomGroup = data->GetUtfString("rg");
                view->RoomName = data->GetUtfString("rn");
                // Without a "t" field the view keeps its own default time.
                view->Time = data->GetInt("t", view->Time);
            }
        } else if (toGame_) {
            toGame_->Dispatch(code, message);
        }
        return;
    }
    if (data->ContainsKey("ecode")) {
        Outcome(data->GetInt("ecode"), message);
        return;
    }

    // A plain notice: the previous one closes first, the new one follows a moment later.
    if (destroyAlert_) destroyAlert_->Dispatch(kAlertId);
    auto* tweens = Platform::Current().tweens;
    if (!tweens) {
        ShowNotice(message, store);
        return;
    }
    // Keeps the command alive past the end of Execute; the Release in the callback is its
    // counterpart. Message and store are captured by value because the locals are gone when the
    // delay ends.
    Retain();
    tweens->Delay(HandleOf<inject::Command>(this), kNoticeDelaySeconds, [this, message, store] {
        ShowNotice(message, store);
        Release();
    });
}

void CheckSystemMessageCommand::ShowNotice(const std::string& message, int32_t store) {
    AlertVOPtr vo;
    if (store == 0) {
        vo = OneButton(message, T("KAPAT"), false, nullptr);
    } else {
        // The tab is chosen when the notice is shown, not when its button is pressed. A store of 7
        // still gets the green button but leaves the tab as it was.
        switch (store) {
            case 1:
                SOManager::purchaseTab = SOManager::TarvelinPurchaseTab::Chip;
                break;
            case 2:
                SOManager::purchaseTab = SOManager::TarvelinPurchaseTab::Gem;
                break;
            case 3:
                SOManager::purchaseTab = SOManager::TarvelinPurchaseTab::Vip;
                break;
            case 4:
                SOManager::purchaseTab = SOManager::TarvelinPurchaseTab::GoldVip;
                break;
            default:
                break;
        }
        // A weak reference, so an open alert does not keep the view service alive and a late press
        // does nothing once it is gone.
        std::weak_ptr<IViewManagerService> views = views_;
        vo = OneButton(message, T("SATIN AL"), true, [views] {
            if (auto v = views.lock()) v->Create<PurchaseView>();
        });
    }
    auto withStore = std::make_shared<AlertVO>(*vo);
    withStore->Store = store;
    if (showAlert_) showAlert_->Dispatch(withStore);
    if (views_) views_->Destroy<LoadingView>();
}

void CheckSystemMessageCommand::Outcome(int32_t ecode, const std::string& message) {
    std::weak_ptr<PlayAudioSignal> audio = playAudio_;
    auto click = [audio] {
        if (auto a = audio.lock()) a->Dispatch(Sounds::ClickClip(), 1.0f);
    };
    // Shared by the buttons of cases 2 and 4: disconnect first, then the click sound.
    std::weak_ptr<DisconnectSignal> disconnect = disconnect_;
    auto logOut = [disconnect, click] {
        if (auto d = disconnect.lock()) d->Dispatch();
        click();
    };
    switch (ecode) {
        case 1: {
            // Copied out now, since the button may be pressed after Data is gone.
            const std::string url = Data ? Data->GetUtfString("url") : std::string();
            auto open = [url] {
                // Addresses from the server are opened only when they are web addresses.
                if (!standins::IsOpenableWebAddress(url)) {
                    base::Log::Warning("System message: refused to open a non-web update address");
                    return;
                }
                if (auto* browser = Platform::Current().browser) browser->Open(url);
            };
            if (showAlert_) showAlert_->Dispatch(OneButton(message, T("Güncelle"), true, open));
            break;
        }
        case 2:
            // Saved sign-in data and the sign-up form go before the alert appears, and its button
            // then logs out.
            if (login_) login_->ClearAuthenticationData(true, LoginType::NONE);
            if (views_) views_->Destroy<TarvelinSignupView>();
            if (showAlert_)
                showAlert_->Dispatch(
                    OneButton(T("Üyelik İşleminiz Tamamlandı.\nGönderdiğimiz e-posta onay linkine "
                                "tıklayarak üyeliğinizi aktive "
                                "edip kullanıcı adı ve şifreniz ile giriş yapabilirsiniz."),
                              T("Tamam"), true, logOut));
            break;
        case 3: {
            std::weak_ptr<SignupFailedSignal> failed = signupFailed_;
            if (showAlert_)
                showAlert_->Dispatch(OneButton(message, T("Tamam"), true, [failed, click] {
                    if (auto f = failed.lock()) f->Dispatch();
                    click();
                }));
            if (views_) views_->Destroy<LoadingView>();
            break;
        }
        case 4:
            if (showAlert_)
                showAlert_->Dispatch(
                    OneButton(T("Şifre yenileme bilgileriniz e-posta adresinize gönderildi."),
                              T("Tamam"), true, logOut));
            break;
        case 5:
            // Nothing is shown at this point; the text waits in the static field until other code
            // reads it.
            SOManager::displayErrorMessage = message;
            break;
        // An unknown ecode raises no alert, though its text has already gone out through
        // systemMessage_.
        default:
            break;
    }
}

}  // namespace kolvar::app
