#pragma once
// User and room variables: setting them (null deletes) and telling who may see them, and their
// wire arrays.

#include <cstdint>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

class Zone;

class VariableArea {
public:
    explicit VariableArea(Zone& zone) : zone_(zone) {}

    // Tells the owner all of them, and those who share a room the public ones.
    void SetUserVariables(User& user, const std::vector<UserVariable>& vars);
    // Tells the room's users and the group's subscribers.
    void SetRoomVariables(Room& room, const std::vector<RoomVariable>& vars);

    static gameserver::SFSArrayPtr UserVariableArray(const UserVariable& var);
    static gameserver::SFSArrayPtr RoomVariableArray(const RoomVariable& var);

private:
    Zone& zone_;
};

}  // namespace kolvar::server
