#pragma once
// One played card as the server reports it ("$PC"), for every seat's play the local player's own
// included. Built once by the handler and never changed afterwards.

#include <cstdint>
#include <memory>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::cardgame {

struct CardPlayedVO {
    // Non-zero when this was the last card of the deal: no seat moves until the next deal.
    std::int32_t Deal = 0;
    std::int32_t Slot = 0;
    std::int32_t Card = 0;
    std::int32_t NextSlot = 0;
    // The card made the special capture.
    bool IsKolvar = false;
    // The card took the cards in the centre (a special capture is one too).
    bool SweepCards = false;
    // Greater than 0: the seat that takes the cards left in the centre.
    std::int32_t LastWinner = 0;
    std::int32_t Score = 0;
    // The players' chips, "s1" to "s4", each as text.
    gameserver::SFSObjectPtr currentUserPoints;
};

using CardPlayedPtr = std::shared_ptr<const CardPlayedVO>;

}  // namespace kolvar::cardgame
