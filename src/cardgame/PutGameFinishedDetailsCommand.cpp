/*
 * Creates the result view, then fills in its container and data. Without a service or a created
 * view, nothing happens.
 */
#include "cardgame/PutGameFinishedDetailsCommand.h"

#include "cardgame/GameFinishedDetailsView.h"

namespace kolvar::cardgame {

void PutGameFinishedDetailsCommand::Execute() {
    if (!ViewManagerService) return;
    if (auto* view = ViewManagerService->Create<GameFinishedDetailsView>()) {
        view->Container = Container;
        view->Data = Data;
    }
}

}  // namespace kolvar::cardgame
