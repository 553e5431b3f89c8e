/*
 * Holds the session's users, rooms and subscribed groups in plain lists searched from front to
 * back. Additions go through AddOrUpdate, which keeps one object per id: a second object with a
 * known id only refreshes the first, and callers should go on with the returned pointer. Leaving a
 * room runs the other way, from the room to its users, dropping those that no joined room still
 * holds. The own user is exempt from that clean-up.
 */
#include "platform/gameserver/ClientModel.h"

#include <algorithm>

namespace kolvar::gameserver {

void ClientModel::SetMySelf(UserPtr me) {
    // The previous own user loses its mark but stays in the user list.
    if (me_) me_->SetIsItMe(false);
    me_ = std::move(me);
    if (me_) {
        me_->SetIsItMe(true);
        AddOrUpdateUser(me_);
    }
}

UserPtr ClientModel::GetUserById(std::int32_t id) const {
    for (const auto& user : users_)
        if (user->Id() == id) return user;
    return nullptr;
}

UserPtr ClientModel::GetUserByName(std::string_view name) const {
    for (const auto& user : users_)
        if (user->Name() == name) return user;
    return nullptr;
}

UserPtr ClientModel::AddOrUpdateUser(const UserPtr& user) {
    if (!user) return nullptr;
    if (auto known = GetUserById(user->Id())) {
        // Passing the stored object itself needs no refresh.
        if (known != user) {
            known->SetPrivilegeId(user->PrivilegeId());
            known->SetVariables(user->GetVariables());
        }
        return known;
    }
    users_.push_back(user);
    return user;
}

void ClientModel::ForgetUserIfUnused(std::int32_t id) {
    if (me_ && me_->Id() == id) return;
    // Only joined rooms count, so a room being left must be unmarked before this is called.
    for (const auto& room : rooms_)
        if (room->IsJoined() && room->GetUserById(id)) return;
    RemoveUser(id);
}

void ClientModel::RemoveUser(std::int32_t id) {
    std::erase_if(users_, [id](const UserPtr& user) { return user->Id() == id; });
}

RoomPtr ClientModel::GetRoomById(std::int32_t id) const {
    for (const auto& room : rooms_)
        if (room->Id() == id) return room;
    return nullptr;
}

RoomPtr ClientModel::GetRoomByName(std::string_view name) const {
    for (const auto& room : rooms_)
        if (room->Name() == name) return room;
    return nullptr;
}

std::vector<RoomPtr> ClientModel::GetRoomListFromGroup(std::string_view groupId) const {
    std::vector<RoomPtr> out;
    for (const auto& room : rooms_)
        if (room->GroupId() == groupId) out.push_back(room);
    return out;
}

std::vector<RoomPtr> ClientModel::GetJoinedRooms() const {
    std::vector<RoomPtr> out;
    for (const auto& room : rooms_)
        if (room->IsJoined()) out.push_back(room);
    return out;
}

RoomPtr ClientModel::AddOrUpdateRoom(const RoomPtr& room) {
    if (!room) return nullptr;
    if (auto known = GetRoomById(room->Id())) {
        if (known != room) known->Merge(*room);
        return known;
    }
    rooms_.push_back(room);
    return room;
}

void ClientModel::RemoveRoom(std::int32_t id) {
    // A local copy of the pointer, because LeaveRoom still needs the room after its entry in
    // rooms_ is erased.
    auto room = GetRoomById(id);
    if (!room) return;
    std::erase(rooms_, room);
    if (lastJoined_ == room) lastJoined_ = nullptr;
    if (room->IsJoined()) LeaveRoom(room);
}

void ClientModel::LeaveRoom(const RoomPtr& room) {
    if (!room) return;
    // Must come before the loop below: while the room still counted as joined, it could keep its
    // own users from being forgotten.
    room->SetJoined(false);
    // Taken before ClearUsers, since the loop needs the members after the room's list is emptied.
    auto users = room->UserList();
    room->ClearUsers();
    for (const auto& user : users) {
        user->ForgetRoom(room->Id());
        ForgetUserIfUnused(user->Id());
    }
    if (lastJoined_ == room) {
        auto joined = GetJoinedRooms();
        // Falls back to the joined room standing last in rooms_, which is the order of adding, not
        // of joining.
        lastJoined_ = joined.empty() ? nullptr : joined.back();
    }
}

bool ClientModel::IsSubscribed(std::string_view groupId) const {
    return std::find(groups_.begin(), groups_.end(), groupId) != groups_.end();
}

void ClientModel::AddGroup(std::string groupId) {
    if (!IsSubscribed(groupId)) groups_.push_back(std::move(groupId));
}

void ClientModel::RemoveGroup(std::string_view groupId) {
    std::erase(groups_, std::string(groupId));
    // Collected first because erasing from rooms_ inside the loop over it would invalidate the
    // iteration. Joined rooms of the group stay listed.
    std::vector<RoomPtr> forget;
    for (const auto& room : rooms_)
        if (room->GroupId() == groupId && !room->IsJoined()) forget.push_back(room);
    for (const auto& room : forget) std::erase(rooms_, room);
}

// Lets go of the model's pointers only; the joined and own-user marks on the objects are not
// reset.
void ClientModel::Clear() {
    me_ = nullptr;
    users_.clear();
    rooms_.clear();
    lastJoined_ = nullptr;
    groups_.clear();
}

}  // namespace kolvar::gameserver
