#pragma once
// A table creation or play-now waiting for its salon to be joined.

#include <memory>
#include <string>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::connection {

struct JoinAndPlayVO {
    std::string RoomName;
    gameserver::SFSObjectPtr Settings;  // "$CGR" settings; null for play now
    bool PlayNow = false;

    std::string ToString() const {
        return "JoinAndPlayVO { RoomName: " + RoomName +
               ", PlayNow: " + (PlayNow ? "True" : "False") +
               ", Settings: " + (Settings ? "True" : "False") + " }";
    }
};

using JoinAndPlayVOPtr = std::shared_ptr<JoinAndPlayVO>;

}  // namespace kolvar::connection
