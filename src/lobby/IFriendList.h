#pragma once
// The signed-in user's friends as the profiles area keeps them (the server's friend records, one
// object each); the lobby only reads them. Bound by the program; empty until the profiles area
// provides it.

#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::lobby {

class IFriendList {
public:
    virtual ~IFriendList() = default;
    virtual std::vector<gameserver::SFSObjectPtr> GetFriends() const = 0;
};

}  // namespace kolvar::lobby
