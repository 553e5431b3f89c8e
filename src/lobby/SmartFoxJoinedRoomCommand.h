#pragma once
// The lobby's step of the room-join sequence, after the join-and-play and table steps: joining
// "lobby" while the server is under maintenance tells the user so; joining a salon's own room
// opens that salon's room screen (one at a time) and ends the sequence. Tables and the quick-play
// salon open nothing here.

#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

class SmartFoxJoinedRoomCommand : public inject::Command {
public:
    static constexpr const char* kLobbyRoom = "lobby";
    static constexpr const char* kMaintenanceVariable = "isUpdate";
    static constexpr const char* kQuickPlayMark = "seriS";

    void SetValues(const connection::RoomPtr& room, const connection::EventPtr&) { Room = room; }
    void Inject(inject::Injector& in);
    void Execute() override;

    connection::RoomPtr Room;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
};

}  // namespace kolvar::lobby
