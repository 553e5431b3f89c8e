/*
 * Creates the settings view through the injected view manager, doing nothing without one.
 */
#include "cardgame/ShowGameSettingsCommand.h"

#include "cardgame/GameSettingsView.h"

namespace kolvar::cardgame {

void ShowGameSettingsCommand::Execute() {
    if (ViewManagerService) ViewManagerService->Create<GameSettingsView>();
}

}  // namespace kolvar::cardgame
