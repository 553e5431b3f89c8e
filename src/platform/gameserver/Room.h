#pragma once
// A room as the client knows it. Counts come from the server's room data, not from the length of
// the user list; the user list is filled only for joined rooms.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gameserver/User.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::gameserver {

class Room {
public:
    Room(std::int32_t id, std::string name, std::string groupId = "default")
        : id_(id), name_(std::move(name)), groupId_(std::move(groupId)) {}

    // [id, name, group, isGame, isHidden, isPasswordProtected, userCount, maxUsers, variables,
    //  (spectatorCount, maxSpectators when a game)]; null when the array is not a room.
    static std::shared_ptr<Room> FromArray(const SFSArray& array);
    // Takes the server's fields (not the user list, not the joined flag) from a newer copy.
    void Merge(const Room& newer);

    std::int32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GroupId() const { return groupId_; }
    bool IsGame() const { return isGame_; }
    bool IsHidden() const { return isHidden_; }
    bool IsPasswordProtected() const { return isPasswordProtected_; }
    void SetPasswordProtected(bool value) { isPasswordProtected_ = value; }
    bool IsJoined() const { return isJoined_; }
    void SetJoined(bool value) { isJoined_ = value; }

    std::int16_t UserCount() const { return userCount_; }
    std::int16_t MaxUsers() const { return maxUsers_; }
    std::int16_t SpectatorCount() const { return spectatorCount_; }
    std::int16_t MaxSpectators() const { return maxSpectators_; }
    void SetUserCount(std::int16_t value) { userCount_ = value; }
    void SetSpectatorCount(std::int16_t value) { spectatorCount_ = value; }
    void SetMaxUsers(std::int16_t value) { maxUsers_ = value; }
    void SetMaxSpectators(std::int16_t value) { maxSpectators_ = value; }

    const std::vector<UserPtr>& UserList() const { return users_; }
    UserPtr GetUserById(std::int32_t id) const;
    UserPtr GetUserByName(std::string_view name) const;
    bool ContainsUser(const UserPtr& user) const {
        return user && GetUserById(user->Id()) != nullptr;
    }
    void AddUser(UserPtr user);  // replaces a user with the same id
    bool RemoveUser(std::int32_t userId);
    void ClearUsers() { users_.clear(); }

    const Variable* GetVariable(std::string_view name) const { return variables_.Get(name); }
    bool ContainsVariable(std::string_view name) const { return variables_.Contains(name); }
    const std::vector<Variable>& GetVariables() const { return variables_.All(); }
    std::vector<std::string> VariableNames() const { return variables_.Names(); }
    // Local copy only: nothing is sent.
    void SetVariable(Variable variable) { variables_.Set(std::move(variable)); }
    bool RemoveVariable(std::string_view name) { return variables_.Remove(name); }

private:
    std::int32_t id_;
    std::string name_;
    std::string groupId_;
    bool isGame_ = false;
    bool isHidden_ = false;
    bool isPasswordProtected_ = false;
    bool isJoined_ = false;
    std::int16_t userCount_ = 0;
    std::int16_t maxUsers_ = 0;
    std::int16_t spectatorCount_ = 0;
    std::int16_t maxSpectators_ = 0;
    std::vector<UserPtr> users_;
    VariableList variables_;
};

using RoomPtr = std::shared_ptr<Room>;

}  // namespace kolvar::gameserver
