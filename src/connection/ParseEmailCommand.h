#pragma once
// "$S": the account's e-mail address as the server reports it.

#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class ParseEmailCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::SendEmail;
    void Inject(inject::Injector& in) { SmartFoxService = in.Get<ISmartFoxService>(); }
    void Execute() override;
    std::shared_ptr<ISmartFoxService> SmartFoxService;
};

}  // namespace kolvar::connection
