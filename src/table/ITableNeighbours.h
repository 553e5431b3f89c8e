#pragma once
// What the table's screens need of the subsystems above them: the profile card and its gift list
// (profiles), the invitation view (lobby). The program binds their owners' implementation;
// until those exist a stand-in that opens nothing.

#include <string>
#include <vector>

#include "platform/gameserver/User.h"

namespace kolvar::table {

class ITableNeighbours {
public:
    virtual ~ITableNeighbours() = default;
    // The profile card of a user, on the profile or, with `giftPanel`, on the gifts.
    virtual void OpenProfile(const gameserver::UserPtr& user, bool giftPanel) = 0;
    // The invitation view for choosing whom to invite to the current table.
    virtual void OpenInvite() = 0;
    // The scene's gift sprites by gift id (id 1 is the button without a gift).
    virtual const std::vector<std::string>& GiftSprites() const = 0;
};

}  // namespace kolvar::table
