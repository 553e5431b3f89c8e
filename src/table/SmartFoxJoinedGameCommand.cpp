/*
 * Swaps the loading view for the table view and hands it the room; Fail then ends the sequence,
 * even without a view manager.
 */
#include "table/SmartFoxJoinedGameCommand.h"

#include "framework/AlertView.h"
#include "table/IngameView.h"

namespace kolvar::table {

void SmartFoxJoinedGameCommand::Execute() {
    if (!Room || !Room->IsGame()) return;
    if (ViewManagerService) {
        ViewManagerService->Destroy<framework::LoadingView>();
        if (auto* view = ViewManagerService->Create<IngameView>()) view->Room = Room;
    }
    Fail();
}

}  // namespace kolvar::table
