/*
 * Creates the board and hands it the room, which is set only after creation returns.
 */
#include "cardgame/InitGameCommand.h"

#include "cardgame/GameView.h"

namespace kolvar::cardgame {

void InitGameCommand::Execute() {
    if (!ViewManagerService) return;
    if (auto* view = ViewManagerService->Create<GameView>()) view->Room = Room;
}

}  // namespace kolvar::cardgame
