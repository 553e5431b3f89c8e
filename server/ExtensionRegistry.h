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
    // Before the login reply: a hook may change the new user's own variables, which then go out
    // with the user (it must send nothing, the client does not know it is signed in yet).
    void OnLoginVariables(UserHook hook) { onLoginVariables_.push_back(std::move(hook)); }
    void OnLogout(UserHook hook) {
        onLogout_.push_back(std::move(hook));
    }  // logout and lost socket
    void OnLeaveRoom(RoomHook hook) { onLeave_.push_back(std::move(hook)); }
    // Joins an invitee who accepted to the inviter's table; without one the zone seats the user
    // in the first free seat, else as a spectator when the room admits them.
    void SetInvitationAcceptHandler(RoomHook hook) { onInvitationAccepted_ = std::move(hook); }

    const std::vector<UserHook>& LoginHooks() const { return onLogin_; }
    const std::vector<UserHook>& LoginVariablesHooks() const { return onLoginVariables_; }
    const std::vector<UserHook>& LogoutHooks() const { return onLogout_; }
    const std::vector<RoomHook>& LeaveHooks() const { return onLeave_; }
    const RoomHook& InvitationAcceptHandler() const { return onInvitationAccepted_; }

    // A scenario was loaded (all state reset): areas drop their own state and read their
    // switches. Areas installed after the first load call their hook once with the zone's
    // CurrentScenario().
    using ScenarioHook = std::function<void(Zone&, const Json& scenario)>;
    void OnScenario(ScenarioHook hook) { onScenario_.push_back(std::move(hook)); }
    const std::vector<ScenarioHook>& ScenarioHooks() const { return onScenario_; }

    // Control operations the areas add (the control interface tries them after its own).
    void RegisterControl(const std::string& op, ControlHandler handler) {
        controls_[op] = std::move(handler);
    }
    const ControlHandler* FindControl(const std::string& op) const {
        auto it = controls_.find(op);
        return it == controls_.end() ? nullptr : &it->second;
    }

    // Conditions of the control interface's "wait_until" that the areas add; tried after the
    // server's own. They run on the event loop.
    using Condition = std::function<bool(Zone&, const Json& args)>;
    void RegisterCondition(const std::string& name, Condition condition) {
        conditions_[name] = std::move(condition);
    }
    const Condition* FindCondition(const std::string& name) const {
        auto it = conditions_.find(name);
        return it == conditions_.end() ? nullptr : &it->second;
    }

    // An area's part of the state file, saved and loaded under its name. The section read at
    // start (SetSavedSections) reaches an area whether it registered before or after.
    struct Persistence {
        std::function<Json()> save;
        std::function<void(const Json&)> load;
    };
    void RegisterPersistence(const std::string& name, Persistence persistence);
    void SetSavedSections(const Json& sections);
    // {name: the area's JSON} of every registered area.
    Json SaveSections() const;

private:
    std::map<std::string, Entry> entries_;
    std::vector<UserHook> onLogin_;
    std::vector<UserHook> onLoginVariables_;
    std::vector<UserHook> onLogout_;
    std::vector<RoomHook> onLeave_;
    RoomHook onInvitationAccepted_;
    std::map<std::string, ControlHandler> controls_;
    std::vector<ScenarioHook> onScenario_;
    std::map<std::string, Condition> conditions_;
    std::map<std::string, Persistence> persistence_;
    Json saved_ = Json::object();
};

}  // namespace kolvar::server
