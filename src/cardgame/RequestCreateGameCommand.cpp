/*
 * Creates the dialog, then gives it the room name, which is therefore not yet set during creation.
 */
#include "cardgame/RequestCreateGameCommand.h"

#include "cardgame/CreateGameView.h"

namespace kolvar::cardgame {

void RequestCreateGameCommand::Execute() {
    if (!ViewManagerService) return;
    if (auto* view = ViewManagerService->Create<CreateGameView>()) view->RoomName = RoomName;
}

}  // namespace kolvar::cardgame
