/*
 * Carries a container and the game's result data from SetValues to Execute, which passes them to a
 * newly created view. Both SetValues and Inject must run before Execute.
 */
#pragma once
// Puts the result sentence into the end-of-game panel's container.

#include <memory>

#include "framework/IViewManagerService.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class PutGameFinishedDetailsCommand : public inject::Command {
public:
    void SetValues(const table::Rect& container, const gameserver::SFSObjectPtr& data) {
        Container = container;
        Data = data;
    }
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    table::Rect Container;
    gameserver::SFSObjectPtr Data;
    // Null until Inject runs; Execute then returns without creating a view.
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
