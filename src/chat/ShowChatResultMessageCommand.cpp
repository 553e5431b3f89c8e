/*
 * Turns the result of a chat send into an alert for the player. Execute chooses a text and buttons
 * by Result, builds the alert and dispatches it through ShowAlert, while the command stays
 * retained until the alert's completion callback releases it. Results without a text end the
 * command at once and show nothing.
 */
#include "chat/ShowChatResultMessageCommand.h"

#include "framework/ViewsByName.h"

namespace kolvar::chat {

using connection::ChatSendResult;
using framework::AlertButtonVO;
using Color = AlertButtonVO::AlertButtonColor;

void ShowChatResultMessageCommand::Inject(inject::Injector& in) {
    LocalizationService = in.Get<framework::ILocalizationService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
}

// Source texts double as lookup keys, so without a localization service the player sees the
// Turkish text itself.
std::string ShowChatResultMessageCommand::T(const std::string& text) const {
    return LocalizationService ? LocalizationService->_(text) : text;
}

// Covers the same results as the switch in Execute; a result added to only one of them gets either
// an alert with an empty id or no alert at all.
std::string ShowChatResultMessageCommand::AlertId(ChatSendResult result) {
    switch (result) {
        case ChatSendResult::Disabled:
            return "chat_Disabled";
        case ChatSendResult::AdminBlocked:
            return "chat_AdminBlocked";
        case ChatSendResult::AdminBlockedYou:
            return "chat_AdminBlockedYou";
        case ChatSendResult::Blocked:
            return "chat_Blocked";
        case ChatSendResult::BlockedFrom:
            return "chat_BlockedFrom";
        case ChatSendResult::SameGame:
            return "chat_SameGame";
        case ChatSendResult::VIP:
            return "chat_VIP";
        case ChatSendResult::GameLimit:
            return "chat_GameLimit";
        default:
            return {};
    }
}

std::function<void()> ShowChatResultMessageCommand::Opener(std::string viewName) const {
    // The returned closure can outlive this command, so it captures the name by value and the
    // service weakly, never `this`.
    std::weak_ptr<framework::IViewManagerService> views = ViewManagerService;
    return [views, viewName] {
        auto v = views.lock();
        // The name is resolved when the button is pressed; an unknown name or an expired service
        // makes the press do nothing.
        const auto type = framework::ViewTypeByName(viewName);
        if (v && type) v->Get(*type, true);
    };
}

void ShowChatResultMessageCommand::Execute() {
    // Each path below must pair this with one Release: the early return does it directly,
    // otherwise OnComplete does.
    Retain();
    std::vector<AlertButtonVO> buttons{{Color::Green, T("Tamam"), nullptr}};
    // Replaces the single default button. For example, VIP gives a green "Evet" that opens
    // PurchaseView and a red "Hayır" with no action of its own.
    const auto twoButtons = [&](const char* action, std::function<void()> open, const char* close) {
        buttons = {{Color::Green, T(action), std::move(open)}, {Color::Red, T(close), nullptr}};
    };
    std::string text;
    switch (Result) {
        case ChatSendResult::Disabled:
            text =
                T("Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini "
                  "açmalısınız.");
            twoButtons("Ayarlar", Opener("SettingsView"), "Kapat");
            break;
        case ChatSendResult::AdminBlocked:
            text = T("Salon sohbeti adminler tarafından kapatılmıştır.");
            break;
        case ChatSendResult::AdminBlockedYou:
            text = T("Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
            break;
        case ChatSendResult::Blocked:
            text = T("Sohbet edebilmeniz için kişinin engelini kaldırmalısınız.");
            break;
        case ChatSendResult::BlockedFrom:
            text = T("Sizi engellediği için bu kişiyle sohbet edemezsiniz.");
            break;
        case ChatSendResult::SameGame:
            text =
                T("Bu oyuncu ile aynı masada bulunduğunuz için özel mesaj özelliğini "
                  "kullanamazsınız!");
            break;
        case ChatSendResult::VIP:
            text =
                T("Bu özellikten yararlanabilmeniz için VIP üyelelik satın almalısınız.\nVip "
                  "üye olmak istermisiniz?");
            twoButtons("Evet", Opener("PurchaseView"), "Hayır");
            break;
        case ChatSendResult::GameLimit:
            // Translated first, then the number put in, so a translation keeps its place for it.
            text = framework::FormatText(
                T("Oyun sayınız {0} altında olduğu için bu özelliği kullanamazsınız. VIP satın "
                  "alarak bu limiti kaldırabilirsiniz."),
                {std::to_string(kGameLimit)});
            twoButtons("VIP Al", Opener("PurchaseView"), "Kapat");
            break;
        default:
            break;
    }
    // No alert means no OnComplete, so the command has to be released here.
    if (text.empty() || !ShowAlert) {
        Release();
        return;
    }
    auto alert = std::make_shared<framework::AlertVO>();
    alert->Id = AlertId(Result);
    alert->Text = std::move(text);
    alert->Buttons = std::move(buttons);
    // The alert may hold its callback longer than the command lives, hence a handle checked on use
    // instead of a raw pointer.
    auto self = base::MakeHandle(static_cast<inject::Command*>(this));
    alert->OnComplete = [self](int32_t) {
        if (auto* command = self.Get()) command->Release();
    };
    // Comes last because a listener could complete the alert during the dispatch, so the callback
    // must already be set.
    ShowAlert->Dispatch(alert);
}

}  // namespace kolvar::chat
