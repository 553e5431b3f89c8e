#pragma once
// A scripted deck for two seats whose course is known when each seat always plays the first card
// of its hand: the first player takes the open jack and the three face-down cards with a jack, the
// other lays a jack, the first makes a jack-on-jack kolvar, and no card captures after that, so
// the first player's last capture sweeps the whole rest: all 52 cards to one seat.

#include <vector>

#include "server/table/CardGame.h"

namespace kolvar::server::table {

inline constexpr int kJackOfHearts = 24;

inline std::vector<int> SweepPlays() {
    std::vector<int> plays = {11, kJackOfHearts, 37};
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank) {
            const int card = suit * 13 + rank;
            if (rank == kJack || card == 2 || card == 3 || card == 4) continue;
            plays.push_back(card);  // ranks never repeat back to back
        }
    return plays;
}

// Deals the plays so that the seat after the dealer plays them in order with the other seat.
inline Deck DeckForPlays(const std::vector<int>& plays, std::vector<int> hidden, int open) {
    Deck deck;
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 4; ++i) deck.push_back(plays[8 * k + 2 * i]);
        for (int i = 0; i < 4; ++i) deck.push_back(plays[8 * k + 2 * i + 1]);
        if (k == 0) {
            deck.insert(deck.end(), hidden.begin(), hidden.end());
            deck.push_back(open);
        }
    }
    return deck;
}

inline Deck SweepDeck() {
    return DeckForPlays(SweepPlays(), {2, 3, 4}, 50);
}

}  // namespace kolvar::server::table
