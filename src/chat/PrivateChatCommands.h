#pragma once
// The older private-chat road's two entry commands: the buzz "$V" from the server and the game
// server's own private messages. Both hand the event to the chat service's store (which keeps
// nothing) only while the user's private chat is switched on; the buzz also tells an open window.

#include <memory>
#include <string>

#include "chat/ChatSignals.h"
#include "connection/IChatService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::chat {

// "$V" {"sender"}: ends the response sequence whatever it finds.
class VibrationReceivedCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$V";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IChatService> chat_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<VibrationReceivedSignal> vibrationReceived_;
};

class SmartFoxPrivateMessageCommand : public inject::Command {
public:
    void SetValues(const gameserver::UserPtr& sender, const std::string& message,
                   const gameserver::SFSObjectPtr& data, const gameserver::EventPtr&) {
        Sender = sender;
        Message = message;
        Data = data;
    }
    void Inject(inject::Injector& in);
    void Execute() override;

    gameserver::UserPtr Sender;
    std::string Message;
    gameserver::SFSObjectPtr Data;

private:
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IChatService> chat_;
};

// The signed-in user's private chat switch is on.
bool PrivateChatOn(const connection::ISmartFoxService* smartFox);

}  // namespace kolvar::chat
