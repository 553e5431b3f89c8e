/*
 * Declares the command and its two dependencies. Inject has to run before Execute, which finds the
 * user through the service and announces through the signal.
 */
#pragma once
// "$UVU": mirrors the server's changed variables into the signed-in user's local copy.

#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class UpdateUserVariablesCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::UserVariableUpdate;
    void Inject(inject::Injector& in) {
        SmartFoxUserVariablesUpdate = in.Get<SmartFoxUserVariablesUpdateSignal>();
        SmartFoxService = in.Get<ISmartFoxService>();
    }
    void Execute() override;
    // When null, Execute still stores the variables but announces nothing.
    std::shared_ptr<SmartFoxUserVariablesUpdateSignal> SmartFoxUserVariablesUpdate;
    // Without it there is no user to write to, so the data is not applied.
    std::shared_ptr<ISmartFoxService> SmartFoxService;
};

}  // namespace kolvar::connection
