#pragma once
// What the zone keeps: accounts (persisted), online users, rooms and groups (never persisted).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "server/Journal.h"
#include "server/JsonConversion.h"

namespace kolvar::server {

inline constexpr std::int16_t kPrivilegeGuest = 0;
inline constexpr std::int16_t kPrivilegeMember = 1;
inline constexpr std::int16_t kPrivilegeRoot = 3;

// Staff: root (3) and operators (4-9).
inline bool IsStaff(int privilege) {
    return privilege >= 3 && privilege <= 9;
}

struct Ban {
    std::string by;  // server user name of who gave it ("" = the control interface)
    std::int64_t dateUnix = 0;
    std::int64_t endUnix = 0;  // 0 = permanent
    std::string reason;
    int mode = 1;         // 0 by address, 1 by account
    std::string address;  // for mode 0
};

// screenName, loginName, facebookId and appleId are indexed: once the account is in the zone's
// AccountBook, change them through the book's setters.
struct Account {
    std::string userName;  // decimal digits, the wire id's text
    std::int32_t id = 0;
    std::string screenName;
    std::string gender = "m";
    std::int16_t privilege = kPrivilegeMember;
    bool isGuest = false;
    std::string loginName;  // members only
    std::string facebookId;
    std::string appleId;
    std::string password;  // members only; clear in memory, sealed in the state file
    std::string email;
    bool emailConfirmed = true;
    std::int64_t chips = 0;
    std::int32_t gems = 0;
    std::int32_t level = 1;
    bool vip = false;
    bool vipSuper = false;
    std::int32_t playedGames = 0;
    std::int32_t giftPoint = 0;
    std::int32_t isSilent = 0;
    Json settings = Json::object();
    Json puv = Json::object();
    Json blocked = Json::object();  // "bln": user name -> true
    std::vector<Ban> bans;
    std::string lastAddress;
    std::int64_t lastSeenUnix = 0;  // the last sign-in (guests that never return are pruned)
    Json extra = Json::object();    // later areas keep their per-account data here

    std::optional<Ban> ActiveBan(std::int64_t nowUnix) const;
    bool Blocks(const std::string& otherUserName) const { return blocked.contains(otherUserName); }
};

struct UserVariable {
    std::string name;
    gameserver::SFSValue value;  // null deletes
    bool isPrivate = false;
};

struct RoomVariable {
    std::string name;
    gameserver::SFSValue value;
    bool isPrivate = false;
    bool isPersistent = false;
};

struct User {
    std::int32_t id = 0;
    std::string name;       // server user name
    SessionId session = 0;  // 0: no socket (robots)
    std::int16_t privilege = kPrivilegeMember;
    std::vector<UserVariable> vars;
    std::vector<std::int32_t> rooms;  // in join order
    std::int32_t lastJoined = -1;
    std::set<std::string> groups;
    std::string address;
    std::int64_t lastPublicMessageMs = -1000000;

    const UserVariable* Var(const std::string& name) const;
    gameserver::SFSObjectPtr ObjectVar(const std::string& name) const;
    std::string StringVar(const std::string& name) const;
    std::int32_t IntVar(const std::string& name, std::int32_t fallback = 0) const;
    bool InRoom(std::int32_t roomId) const;
    bool IsGuest() const { return privilege == kPrivilegeGuest; }
};

// Whether the two are in one room that shows its members to one another (not a crowd room).
bool SharesRoom(const User& a, const User& b, std::int32_t crowdRoomId);

struct Occupant {
    std::int32_t userId = 0;
    std::int16_t playerId = 0;  // 0 outside game rooms, seat number, or -1 spectator
};

struct Room {
    std::int32_t id = 0;
    std::string name;
    std::string group = "default";
    bool isGame = false;
    bool isHidden = false;
    std::string password;
    std::int16_t maxUsers = 50;
    std::int16_t maxSpectators = 0;
    std::vector<RoomVariable> vars;
    std::vector<Occupant> occupants;  // in join order
    // Its members are not shown to one another: the join reply lists only the joiner, and no
    // one hears of others entering, leaving or changing variables through it. The lobby holds
    // everyone signed in, so this keeps a sign-in's cost and its join reply the same size
    // whatever the population.
    bool crowd = false;

    const RoomVariable* Var(const std::string& name) const;
    const Occupant* Find(std::int32_t userId) const;
    std::int32_t UserCount() const;  // players (everyone in a non-game room)
    std::int32_t SpectatorCount() const;
};

// A count as the wire carries it, a short: the lobby can hold more than 32,767 users, and then
// shows 32,767 rather than a number that wrapped below zero.
std::int16_t WireCount(std::int32_t count);

struct Group {
    std::string name;
    Json salon = Json::object();  // the salon's list fields ("indexNo", "min_entery", "muc", ...)
    bool staffOnly = false;
    std::int32_t salonRoomId = 0;

    std::int64_t MinEntry() const;
};

}  // namespace kolvar::server
