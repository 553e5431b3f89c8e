#pragma once
// What the client knows about the session: the own user, the users it shares a joined room with,
// the rooms of the subscribed groups and the joined rooms. Main thread only; the client changes it
// while processing events, before any listener runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/Room.h"
#include "platform/gameserver/User.h"

namespace kolvar::gameserver {

class ClientModel {
public:
    UserPtr MySelf() const { return me_; }
    void SetMySelf(UserPtr me);

    // Users
    UserPtr GetUserById(std::int32_t id) const;
    UserPtr GetUserByName(std::string_view name) const;
    const std::vector<UserPtr>& GetUserList() const { return users_; }
    // Adds a user, or returns the known one with that id after refreshing its privilege and
    // variables from the newer copy.
    UserPtr AddOrUpdateUser(const UserPtr& user);
    // Drops a user that is neither the own user nor in a joined room.
    void ForgetUserIfUnused(std::int32_t id);
    void RemoveUser(std::int32_t id);

    // Rooms
    RoomPtr GetRoomById(std::int32_t id) const;
    RoomPtr GetRoomByName(std::string_view name) const;
    const std::vector<RoomPtr>& GetRoomList() const { return rooms_; }
    std::vector<RoomPtr> GetRoomListFromGroup(std::string_view groupId) const;
    std::vector<RoomPtr> GetJoinedRooms() const;
    RoomPtr GetLastJoinedRoom() const { return lastJoined_; }
    void SetLastJoinedRoom(RoomPtr room) { lastJoined_ = std::move(room); }
    // Adds a room, or merges the server's fields into the known one (which is returned).
    RoomPtr AddOrUpdateRoom(const RoomPtr& room);
    void RemoveRoom(std::int32_t id);
    // Marks a room left: clears its user list and forgets users no longer seen anywhere.
    void LeaveRoom(const RoomPtr& room);

    // Groups
    const std::vector<std::string>& GetSubscribedGroups() const { return groups_; }
    bool IsSubscribed(std::string_view groupId) const;
    void AddGroup(std::string groupId);
    // Forgets the group and its rooms that are not joined.
    void RemoveGroup(std::string_view groupId);

    void Clear();

private:
    UserPtr me_;
    std::vector<UserPtr> users_;
    std::vector<RoomPtr> rooms_;
    RoomPtr lastJoined_;
    std::vector<std::string> groups_;
};

}  // namespace kolvar::gameserver
