/*
 * Hands the reported address to the connection service, passing nullopt when the answer carries no
 * data.
 */
#include "connection/ParseEmailCommand.h"

#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

void ParseEmailCommand::Execute() {
    if (Command != kActsOn) return;
    if (SmartFoxService)
        SmartFoxService->SetEmail(Data ? Data->TryGetUtfString("email") : std::nullopt);
    Fail();
}

}  // namespace kolvar::connection
