#pragma once
// The table step of the room-join sequence: a joined table opens the table screen and ends the
// sequence there; any other room goes on to the salon's step.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::table {

class SmartFoxJoinedGameCommand : public inject::Command {
public:
    void SetValues(const connection::RoomPtr& room, const connection::EventPtr&) { Room = room; }
    void Inject(inject::Injector& in) {
        RoomService = in.Get<connection::IRoomService>();
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    connection::RoomPtr Room;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::table
