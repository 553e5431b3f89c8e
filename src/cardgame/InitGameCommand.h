#pragma once
// Opens the card table board for the table room the table screen opened.

#include <memory>

#include "framework/IViewManagerService.h"
#include "platform/gameserver/Room.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class InitGameCommand : public inject::Command {
public:
    void SetValues(const gameserver::RoomPtr& room) { Room = room; }
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    gameserver::RoomPtr Room;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
