#pragma once
// A snapshot of a hand ("$SFC"): the first deal of a hand, or the state of a running hand for a
// player who joins or comes back. The side values are already merged for the local side: with
// four seats the partner's captures count as the local player's.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::cardgame {

struct GameDetailsVO {
    std::int32_t NextSlot = 0;
    std::vector<std::int32_t> OwnCards;
    // The cards in the centre; 0 for a face-down one.
    std::vector<std::int32_t> DeskCards;
    // The face-up card at the bottom of the deck; 0 when there is none.
    std::int32_t LastCard = 0;
    // The first deal of a hand (dealt with animation) rather than a running hand.
    bool FirstTime = false;
    // False while the first cards laid face down in the centre have not been taken.
    bool FirstCardsTaken = true;
    // Cards left in the deck, the face-up bottom card included.
    std::int32_t RemainingCards = 0;
    std::vector<std::int32_t> OwnKolvar;
    std::vector<std::int32_t> OppenentKolvar;
    std::int32_t OwnCardsCount = 0;
    std::int32_t OppenentCardsCount = 0;
    std::vector<std::int32_t> ShowDoubleButtonSlots;
    std::int32_t DoubleRate = 0;
    // 0 when the server named no dealer.
    std::int32_t DealerPlayerSlot = 0;
    gameserver::SFSObjectPtr currentUserPoints;
};

using GameDetailsVOPtr = std::shared_ptr<const GameDetailsVO>;

}  // namespace kolvar::cardgame
