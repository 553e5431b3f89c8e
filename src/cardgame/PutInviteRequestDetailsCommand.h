/*
 * Carries a container and the invited room from SetValues to Execute, which passes them to a newly
 * created view. Both SetValues and Inject must run before Execute.
 */
#pragma once
// Puts the invited table's details into the invitation pop-up's container.

#include <memory>

#include "framework/IViewManagerService.h"
#include "platform/gameserver/Room.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class PutInviteRequestDetailsCommand : public inject::Command {
public:
    void SetValues(const table::Rect& container, const gameserver::RoomPtr& room) {
        Container = container;
        Room = room;
    }
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    table::Rect Container;
    gameserver::RoomPtr Room;
    // Null until Inject runs; Execute then returns without creating a view.
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
