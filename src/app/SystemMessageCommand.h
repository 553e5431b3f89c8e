/*
 * Declares the command that handles one server system message. SetValues stores what the signal
 * carried, Inject fetches the signals and services, and Execute needs both to have run before it.
 */
#pragma once
// "$SM", the server's system messages: chat lines, a friend's table invitation, coded messages for
// a game, the outcomes of the member-account forms, a required update, an error kept for the next
// sign-in screen, and plain notices that may offer the store.

#include <memory>
#include <string>

#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSignin.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/SystemSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/standins/BrowserOpener.h"

namespace kolvar::app {

class CheckSystemMessageCommand : public inject::Command {
public:
    static constexpr double kNoticeDelaySeconds = 0.1;
    // Shared by all alerts of this command, so closing by this id hits whichever of them is open.
    static constexpr const char* kAlertId = "SystemMessage";
    static constexpr const char* kActsOn = connection::SmartFoxExtensionCommands::SystemMessage;

    // Keeps the payload in members because Outcome reads Data again after Execute has sorted the
    // message.
    void SetValues(const std::string& command, const SFSObjectPtr& data, const EventPtr& event) {
        Command = command;
        Data = data;
        Event = event;
    }
    void Inject(inject::Injector& in);
    void Execute() override;

    std::string Command;
    SFSObjectPtr Data;
    EventPtr Event;

private:
    void Outcome(int32_t ecode, const std::string& message);
    void ShowNotice(const std::string& message, int32_t store);
    framework::AlertVOPtr OneButton(const std::string& text, const std::string& caption, bool green,
                                    std::function<void()> action) const;
    // Without a localization service the key itself is shown, so T("Tamam") still gives a readable
    // caption.
    std::string T(const std::string& text) const {
        return localization_ ? localization_->_(text) : text;
    }

    // Each of these pointers may be null: the code tests it, or locks a weak copy, before use. A
    // missing service skips its own step and leaves the rest of the handling intact.
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<framework::DestroyAlertViewWithIdSignal> destroyAlert_;
    std::shared_ptr<framework::SystemMessageSignal> systemMessage_;
    std::shared_ptr<framework::SystemMessageToChatSignal> toChat_;
    std::shared_ptr<framework::SystemMessageToGameSignal> toGame_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<ILoginService> login_;
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<DisconnectSignal> disconnect_;
    std::shared_ptr<SignupFailedSignal> signupFailed_;
};

}  // namespace kolvar::app
