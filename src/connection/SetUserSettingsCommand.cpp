/*
 * Copies answered settings into the live record, then ends in Fail() even when no record exists.
 */
#include "connection/SetUserSettingsCommand.h"

#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

void SetUserSettingsCommand::Execute() {
    if (Command != kActsOn) return;
    if (SmartFoxService)
        if (auto settings = SmartFoxService->Settings()) settings->Data = Data;
    Fail();
}

}  // namespace kolvar::connection
