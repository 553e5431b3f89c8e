/*
 * Builds rooms from the server's positional arrays, refreshes an existing room from a newer copy,
 * and keeps a user list with one entry per user id.
 */
#include "platform/gameserver/Room.h"

namespace kolvar::gameserver {

std::shared_ptr<Room> Room::FromArray(const SFSArray& array) {
    // The first eight fields are required. The variables at index 8 may be absent, and indexes 9
    // and 10 are read for games.
    if (array.Size() < 8) return nullptr;
    if (array.GetElementType(0) != SFSDataType::Int ||
        array.GetElementType(1) != SFSDataType::UtfString)
        return nullptr;
    auto room =
        std::make_shared<Room>(array.GetInt(0), array.GetUtfString(1), array.GetUtfString(2));
    room->isGame_ = array.GetBool(3);
    room->isHidden_ = array.GetBool(4);
    room->isPasswordProtected_ = array.GetBool(5);
    room->userCount_ = array.GetShort(6);
    room->maxUsers_ = array.GetShort(7);
    if (auto variables = array.GetSFSArray(8)) {
        for (size_t i = 0; i < variables->Size(); ++i) {
            if (auto entry = variables->GetSFSArray(i))
                if (auto variable = Variable::FromArray(*entry))
                    room->variables_.Set(std::move(*variable));
        }
    }
    if (room->isGame_) {
        room->spectatorCount_ = array.GetShort(9);
        room->maxSpectators_ = array.GetShort(10);
    }
    return room;
}

// The id stays as it is. Variables are replaced as a whole, so one that is missing from the newer
// copy disappears here too.
void Room::Merge(const Room& newer) {
    name_ = newer.name_;
    groupId_ = newer.groupId_;
    isGame_ = newer.isGame_;
    isHidden_ = newer.isHidden_;
    isPasswordProtected_ = newer.isPasswordProtected_;
    userCount_ = newer.userCount_;
    maxUsers_ = newer.maxUsers_;
    spectatorCount_ = newer.spectatorCount_;
    maxSpectators_ = newer.maxSpectators_;
    variables_ = newer.variables_;
}

UserPtr Room::GetUserById(std::int32_t id) const {
    for (const auto& user : users_)
        if (user->Id() == id) return user;
    return nullptr;
}

UserPtr Room::GetUserByName(std::string_view name) const {
    for (const auto& user : users_)
        if (user->Name() == name) return user;
    return nullptr;
}

// A null user is ignored. A replacement keeps the old position in the list, and userCount_ is left
// alone because it is set separately.
void Room::AddUser(UserPtr user) {
    if (!user) return;
    for (auto& existing : users_) {
        if (existing->Id() == user->Id()) {
            existing = std::move(user);
            return;
        }
    }
    users_.push_back(std::move(user));
}

bool Room::RemoveUser(std::int32_t userId) {
    for (auto it = users_.begin(); it != users_.end(); ++it) {
        if ((*it)->Id() == userId) {
            // The erase invalidates the iterator, so the method returns at once. One removal is
            // enough because AddUser keeps ids unique.
            users_.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace kolvar::gameserver
