#pragma once
// Turns a chat send's refusal into its alert; for three refusals a button leads to where the user
// can lift it (the settings screen or the store). None and Sent show nothing.

#include <memory>
#include <string>
#include <vector>

#include "connection/ChatSendResult.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::chat {

class ShowChatResultMessageCommand : public inject::Command {
public:
    // The game count below which the server refuses some features to non-VIP users.
    static constexpr int kGameLimit = 30;

    void SetValues(connection::ChatSendResult result) { Result = result; }
    void Inject(inject::Injector& in);
    void Execute() override;

    // "chat_" + the result's name; empty for results that show nothing.
    static std::string AlertId(connection::ChatSendResult result);

    connection::ChatSendResult Result = connection::ChatSendResult::None;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;

private:
    std::string T(const std::string& text) const;
    // Gets the view of that registered type name, creating it when it is not open.
    std::function<void()> Opener(std::string viewName) const;
};

}  // namespace kolvar::chat
