#pragma once
// "$SUS": the server's stored settings become the signed-in user's settings record.

#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class SetUserSettingsCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::SetUserSettings;
    void Inject(inject::Injector& in) { SmartFoxService = in.Get<ISmartFoxService>(); }
    void Execute() override;
    std::shared_ptr<ISmartFoxService> SmartFoxService;
};

}  // namespace kolvar::connection
