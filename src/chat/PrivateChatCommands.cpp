/*
 * Turns two server events, a buzz and a private message, into entries of the chat service, with
 * the private-chat setting as the shared gate. Services are injected as optional and checked
 * before use.
 */
#include "chat/PrivateChatCommands.h"

#include "table/PanelServices.h"

namespace kolvar::chat {

using table::Optional;

bool PrivateChatOn(const connection::ISmartFoxService* smartFox) {
    // A missing service or missing settings counts as switched off, so a true result also proves
    // the pointer non-null; both Execute methods rely on that when they dereference smartFox_.
    auto settings = smartFox ? smartFox->Settings() : nullptr;
    return settings && settings->PrivateChat() == 1;
}

void VibrationReceivedCommand::Inject(inject::Injector& in) {
    smartFox_ = Optional<connection::ISmartFoxService>(in);
    chat_ = Optional<connection::IChatService>(in);
    localization_ = Optional<framework::ILocalizationService>(in);
    vibrationReceived_ = Optional<VibrationReceivedSignal>(in);
}

void VibrationReceivedCommand::Execute() {
    if (Command != kActsOn) return;
    if (PrivateChatOn(smartFox_.get()) && Data) {
        auto sender = smartFox_->Client().GetUserByName(Data->GetUtfString("sender"));
        if (sender) {
            const std::string text = localization_ ? localization_->_("titreşim gönderdi.")
                                                   : std::string("titreşim gönderdi.");
            if (chat_) chat_->AddPrivateChat(sender, smartFox_->Me(), text, nullptr);
            if (vibrationReceived_) vibrationReceived_->Dispatch(sender);
        }
    }
    // Also reached after a handled buzz; a different command returns above without getting here.
    Fail();
}

void SmartFoxPrivateMessageCommand::Inject(inject::Injector& in) {
    smartFox_ = Optional<connection::ISmartFoxService>(in);
    chat_ = Optional<connection::IChatService>(in);
}

void SmartFoxPrivateMessageCommand::Execute() {
    if (!PrivateChatOn(smartFox_.get()) || !chat_) return;
    chat_->AddPrivateChat(Sender, smartFox_->Me(), Message, Data);
}

}  // namespace kolvar::chat
