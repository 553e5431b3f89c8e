#pragma once
// A room as the server describes it in a room list: the game flag, the user count and the
// onlooker places only come that way.

#include <cstdint>
#include <string>

#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver::testing {

inline RoomPtr ServerRoom(std::int32_t id, const std::string& name, const std::string& group,
                          bool game, std::int16_t maxUsers, std::int16_t userCount = 0) {
    auto array = SFSArray::NewInstance();
    array->AddInt(id);
    array->AddUtfString(name);
    array->AddUtfString(group);
    array->AddBool(game);
    array->AddBool(false);
    array->AddBool(false);
    array->AddShort(userCount);
    array->AddShort(maxUsers);
    array->AddSFSArray(SFSArray::NewInstance());
    array->AddShort(0);
    array->AddShort(0);
    return Room::FromArray(*array);
}

}  // namespace kolvar::gameserver::testing
