#pragma once
// "$CAPTCHA" in the response sequence: the picture goes to the sign-up form while someone is
// signed in; the sequence ends here either way.

#include <memory>
#include <string>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "signin/SigninSignals.h"

namespace kolvar::signin {

class CaptchaCommand : public inject::Command {
public:
    static constexpr const char* kActsOn = connection::SmartFoxExtensionCommands::Captcha;
    void SetValues(const std::string& command, const gameserver::SFSObjectPtr& data,
                   const gameserver::EventPtr&) {
        Command = command;
        Data = data;
    }
    void Inject(inject::Injector& in) {
        Captcha = in.Get<CaptchaSignal>();
        SmartFoxService = in.Get<connection::ISmartFoxService>();
    }
    void Execute() override;
    std::string Command;
    gameserver::SFSObjectPtr Data;
    std::shared_ptr<CaptchaSignal> Captcha;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
};

}  // namespace kolvar::signin
