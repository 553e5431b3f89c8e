#pragma once
// Extension commands by command string, each for the zone or for a room, plus the hooks later
// areas (lobby, tables, card game, social, store) attach to the zone's own events.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "server/JsonConversion.h"

namespace kolvar::server {

class Zone;
struct User;
struct Room;

enum class ExtensionScope { Zone, Room };

struct ExtensionRequest {
    Zone& zone;
    User& user;
    Room* room;  // the named room for room commands (the user is in it); else null
    const std::string& cmd;
    const gameserver::SFSObject& params;
};

using ExtensionHandler = std::function<void(ExtensionRequest&)>;
// A control operation of an area: the request's arguments in, {"ok": bool, ...} out.
using ControlHandler = std::function<Json(Zone&, const Json& args)>;

class ExtensionRegistry {
public:
    struct Entry {
        ExtensionScope scope = ExtensionScope::Zone;
        ExtensionHandler handler;
    };

    // Replaces an earlier registration of the same command.
    void Register(const std::string& cmd, ExtensionScope scope, ExtensionHandler handler);
    void Unregister(const std::string& cmd) { entries_.erase(cmd); }
    const Entry* Find(const std::string& cmd) const;
    std::vector<std::string> Commands() const;

    // Zone events; listeners run after the zone's own work, in registration order.
    using UserHook = std::function<void(Zone&, User&)>;
    using RoomHook = std::function<void(Zone&, User&, Room&)>;
    void OnLogin(UserHook hook) { onLogin_.push_back(std::move(hook)); }
    void OnLogout(UserHook hook) {
        onLogout_.push_back(std::move(hook));
    }  // logout and lost socket
    void OnLeaveRoom(RoomHook hook) { onLeave_.push_back(std::move(hook)); }
    // Joins an invitee who accepted to the inviter's table; without one the zone seats the user
    // in the first free seat, else as a spectator when the room admits them.
    void SetInvitationAcceptHandler(RoomHook hook) { onInvitationAccepted_ = std::move(hook); }

    const std::vector<UserHook>& LoginHooks() const { return onLogin_; }
    const std::vector<UserHook>& LogoutHooks() const { return onLogout_; }
    const std::vector<RoomHook>& LeaveHooks() const { return onLeave_; }
    const RoomHook& InvitationAcceptHandler() const { return onInvitationAccepted_; }

    // Control operations the areas add (the control interface tries them after its own).
    void RegisterControl(const std::string& op, ControlHandler handler) {
        controls_[op] = std::move(handler);
    }
    const ControlHandler* FindControl(const std::string& op) const {
        auto it = controls_.find(op);
        return it == controls_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Entry> entries_;
    std::vector<UserHook> onLogin_;
    std::vector<UserHook> onLogout_;
    std::vector<RoomHook> onLeave_;
    RoomHook onInvitationAccepted_;
    std::map<std::string, ControlHandler> controls_;
};

}  // namespace kolvar::server
