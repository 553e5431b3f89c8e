#pragma once
// Entering a salon takes two steps: once the server confirms the subscription of the salon's
// group, join the group's own room (named like the group).

#include <memory>
#include <string>
#include <vector>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

class SmartFoxRoomGroupSubscribeCommand : public inject::Command {
public:
    void SetValues(const std::string& groupId, const std::vector<connection::RoomPtr>& rooms,
                   const connection::EventPtr&) {
        GroupId = groupId;
        Rooms = rooms;
    }
    void Inject(inject::Injector& in) { RoomService = in.Get<connection::IRoomService>(); }
    void Execute() override {
        if (RoomService) RoomService->JoinRoom(GroupId);
    }

    std::string GroupId;
    std::vector<connection::RoomPtr> Rooms;
    std::shared_ptr<connection::IRoomService> RoomService;
};

}  // namespace kolvar::lobby
