#pragma once
// Rooms and groups: the lobby, the salons (a group each, with its salon room) and their tables;
// joining, leaving, and the group subscriptions that carry room lists and counts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "server/JsonConversion.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

class Zone;
struct SystemRequest;

struct RoomSpec {
    std::string name;
    std::string group = "default";
    bool isGame = false;
    bool isHidden = false;
    std::string password;
    std::int16_t maxUsers = 50;
    std::int16_t maxSpectators = 0;
    std::vector<RoomVariable> vars;
};

class RoomArea {
public:
    static constexpr const char* kLobbyName = "lobby";

    explicit RoomArea(Zone& zone);

    // Forgets every room and group, then makes the lobby.
    void Reset(bool isUpdate);
    // The salons of a scenario, or the default ones.
    std::string LoadGroups(const Json& salons);
    void BuildDefaultGroups();

    Room* Find(std::int32_t id);
    Room* FindByName(const std::string& name);
    Group* FindGroup(const std::string& name);
    const std::vector<Group>& Groups() const { return groups_; }
    const std::map<std::int32_t, Room>& All() const { return rooms_; }
    std::vector<Room*> RoomsOfGroup(const std::string& group);  // salon room first
    Room& Lobby() { return rooms_.at(lobbyId_); }
    std::int32_t LobbyId() const { return lobbyId_; }

    Room& Create(RoomSpec spec);
    void Remove(std::int32_t roomId);
    void Join(User& user, Room& room, std::int16_t playerId);
    void Leave(User& user, Room& room, bool sendLeaveInfo);
    static std::int16_t FreeSeat(const Room& room);  // 0 when none
    bool AtSameTable(const User& a, const User& b) const;

    static gameserver::SFSArrayPtr RoomArray(const Room& room);

private:
    void HandleJoin(SystemRequest& request);
    void HandleLeave(SystemRequest& request);
    void HandleSubscribe(SystemRequest& request);
    void HandleUnsubscribe(SystemRequest& request);
    void SendUserCount(const Room& room);

    Zone& zone_;
    std::map<std::int32_t, Room> rooms_;
    std::map<std::string, std::int32_t, std::less<>> byName_;  // room names are unique
    std::vector<Group> groups_;
    std::int32_t nextRoomId_ = 1;
    std::int32_t lobbyId_ = 0;
};

}  // namespace kolvar::server
