#pragma once
// Leaving a salon, second step: once the server confirms the unsubscription of the salon's group,
// leave the group's own room (the room service sends nothing for a room it does not know or for a
// table).

#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

class SmartFoxRoomGroupUnsubscribeCommand : public inject::Command {
public:
    void SetValues(const std::string& groupId, const connection::EventPtr&) { GroupId = groupId; }
    void Inject(inject::Injector& in) { RoomService = in.Get<connection::IRoomService>(); }
    void Execute() override {
        if (RoomService) RoomService->LeaveRoom(GroupId);
    }

    std::string GroupId;
    std::shared_ptr<connection::IRoomService> RoomService;
};

}  // namespace kolvar::lobby
