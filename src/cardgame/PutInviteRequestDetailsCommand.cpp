/*
 * Creates the invitation details view, then fills in its container and room. Without a service or
 * a created view, nothing happens.
 */
#include "cardgame/PutInviteRequestDetailsCommand.h"

#include "cardgame/InviteRequestDetailsView.h"

namespace kolvar::cardgame {

void PutInviteRequestDetailsCommand::Execute() {
    if (!ViewManagerService) return;
    if (auto* view = ViewManagerService->Create<InviteRequestDetailsView>()) {
        view->Container = Container;
        view->Room = Room;
    }
}

}  // namespace kolvar::cardgame
