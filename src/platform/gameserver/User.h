#pragma once
// A user as the client knows it: id, name, privilege, player ids per room and variables.
// Changed only on the main thread (by the client while processing events, or locally by the
// application: privilege and variables of the local copy).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameserver/Variable.h"

namespace kolvar::gameserver {

class Room;

enum class Privilege : std::int16_t { Guest = 0, Standard = 1, Moderator = 2, Administrator = 3 };

class User {
public:
    User(std::int32_t id, std::string name, bool isItMe = false)
        : id_(id), name_(std::move(name)), isItMe_(isItMe) {}

    // [id, name, privilege, player id, variables]; null when the array is not a user.
    static std::shared_ptr<User> FromArray(const SFSArray& array);

    std::int32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    bool IsItMe() const { return isItMe_; }
    void SetIsItMe(bool value) { isItMe_ = value; }

    std::int16_t PrivilegeId() const { return privilegeId_; }
    void SetPrivilegeId(std::int16_t id) { privilegeId_ = id; }
    bool IsGuest() const { return privilegeId_ == static_cast<std::int16_t>(Privilege::Guest); }
    bool IsStandardUser() const {
        return privilegeId_ == static_cast<std::int16_t>(Privilege::Standard);
    }
    bool IsModerator() const {
        return privilegeId_ == static_cast<std::int16_t>(Privilege::Moderator);
    }
    bool IsAdmin() const {
        return privilegeId_ == static_cast<std::int16_t>(Privilege::Administrator);
    }

    // Player id in a room: 1..n a player, -1 a spectator, 0 (or nothing) neither.
    std::int16_t PlayerId(std::int32_t roomId) const;
    void SetPlayerId(std::int32_t roomId, std::int16_t playerId) { playerIds_[roomId] = playerId; }
    void ForgetRoom(std::int32_t roomId) { playerIds_.erase(roomId); }
    bool IsPlayerInRoom(std::int32_t roomId) const { return PlayerId(roomId) > 0; }
    bool IsSpectatorInRoom(std::int32_t roomId) const { return PlayerId(roomId) < 0; }

    const Variable* GetVariable(std::string_view name) const { return variables_.Get(name); }
    bool ContainsVariable(std::string_view name) const { return variables_.Contains(name); }
    const std::vector<Variable>& GetVariables() const { return variables_.All(); }
    // Local copy only: nothing is sent.
    void SetVariable(Variable variable) { variables_.Set(std::move(variable)); }
    void SetVariables(const std::vector<Variable>& variables);
    bool RemoveVariable(std::string_view name) { return variables_.Remove(name); }

private:
    std::int32_t id_;
    std::string name_;
    bool isItMe_;
    std::int16_t privilegeId_ = 0;
    std::map<std::int32_t, std::int16_t> playerIds_;
    VariableList variables_;
};

using UserPtr = std::shared_ptr<User>;

// A user outside every user list (id 0 unless given), shown like known users.
UserPtr MakeUser(std::int32_t id, std::string name, const std::vector<Variable>& variables = {});

}  // namespace kolvar::gameserver
