#pragma once
// Which seat each place of the table screen shows and who sits there: the local seat is found by
// name, the seats are assigned from the bottom place round the table, robots' seats come from the
// table's robot list, and an empty seat offers an invitation to the owner or a seat to an onlooker.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/Room.h"
#include "platform/gameserver/User.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

// What a click on an empty seat does.
enum class SeatAction : std::int32_t { None = 0, Invite = 1, Play = 2 };

struct SeatAssignment {
    IngamePlayerPosition position = IngamePlayerPosition::None;
    std::int32_t slot = 0;
    gameserver::UserPtr user;  // none for an empty seat
    bool isBot = false;
    SeatAction action = SeatAction::None;
};

struct SeatLayout {
    // The places shown, in order: (bottom, top) at two seats, (bottom, right, top, left) at four;
    // nothing at another capacity. Sets the model's local seat and clears its indicators first.
    // `knownUser` finds a user the client knows by server name (null when it knows none).
    static std::vector<SeatAssignment> Assign(
        const gameserver::RoomPtr& room, IIngameModel& model, const std::string& myName,
        const std::function<gameserver::UserPtr(std::string_view)>& knownUser);
    // The table's robot seats ("rl"); entries that are not integers are skipped.
    static std::set<std::int32_t> RobotSeats(const gameserver::RoomPtr& room);
};

}  // namespace kolvar::table
