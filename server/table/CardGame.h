#pragma once
// The dealer and judge of one Kolvar game: the deck, the deals, the capture rule, the hidden
// middle cards, the end of a hand, the scores per hand and the winner. No clock, no sockets:
// the table drives it and turns its outcomes into messages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kolvar::server {
class Random;
}

namespace kolvar::server::table {

// Cards are 1..52; 0 means none or face down.
inline constexpr int kJack = 11;
inline constexpr int kTwoOfClubs = 41;
inline constexpr int kTenOfDiamonds = 36;

inline int Suit(int card) {
    return (card + 12) / 13;
}
inline int Rank(int card) {
    return card - 13 * (Suit(card) - 1);
}
inline bool IsCard(int card) {
    return card >= 1 && card <= 52;
}
inline bool IsJack(int card) {
    return IsCard(card) && Rank(card) == kJack;
}

// A deck listed top to bottom; the bottom card is shown face up and dealt last.
using Deck = std::vector<int>;
Deck ShuffledDeck(Random& random);
// True for 52 values, each of 1..52 exactly once.
bool IsFullDeck(const std::vector<int>& cards);

// Partners are 1 with 3 and 2 with 4: side 1 holds the odd seats, side 2 the even ones.
inline int SideOf(int seat) {
    return seat % 2 == 1 ? 1 : 2;
}

enum class Capture { None, Get, Kolvar };

struct Centre {
    std::vector<int> open;    // bottom to top
    std::vector<int> hidden;  // face down under the open cards
    bool Empty() const { return open.empty() && hidden.empty(); }
    size_t Size() const { return open.size() + hidden.size(); }
};

struct Judgement {
    Capture capture = Capture::None;
    bool jackOnJack = false;  // a kolvar made with a jack on a lone jack
};
// The capture rule for playing `card` on `centre`.
Judgement Judge(const Centre& centre, int card);

struct Scoring {
    int majority = 3;  // to the side with more captured cards; none on a tie
    int ace = 1;
    int jack = 1;
    int twoOfClubs = 2;
    int tenOfDiamonds = 3;
    int kolvar = 10;
    int jackKolvar = 20;
};

enum class MiddleCardsTo { CapturingSide, Everyone, Nobody };

struct GameRules {
    int seats = 2;  // 2 or 4
    int winningScore = 101;
    bool potTable = false;
    bool potRule = true;           // a jack-on-jack kolvar breaks the pot of a pot table
    bool lastCardMessage = false;  // "$LMC" instead of "lw" on the final play
    MiddleCardsTo middleCardsTo = MiddleCardsTo::CapturingSide;
    Scoring scoring;
};

enum class PlayRefusal { None, NoHand, NotActive, NotInHand };

struct PlayOutcome {
    int seat = 0;
    int card = 0;
    Capture status = Capture::None;
    bool jackOnJack = false;
    int deal = 0;        // the number of the deal this card ended, else 0
    int next = 0;        // the seat to play next; 0 when the hand ended
    int lastWinner = 0;  // "lw": the seat taking the rest of the centre on the final play
    int sweepSeat = 0;   // who took the rest of the centre at the end of the hand (both modes)
    int sideScore = 0;   // running score of the player's side in this hand
    bool revealMiddle = false;  // the hand's first capture: the hidden cards may be shown
    bool laterDeal = false;     // every hand was empty and a new deal went out
    bool handEnded = false;
    bool potBroken = false;
    bool gameEnded = false;
};

// What one viewer is shown of the running hand ("$SFC"). The side arrays come in the order next
// seat, partner, previous seat (one entry at two seats).
struct Snapshot {
    int next = 0;
    std::vector<int> myc;
    std::vector<int> mc;
    int lc = 0;
    bool firstOfHand = false;
    bool middleHidden = true;  // "MCA": no capture yet in this hand
    int remaining = 0;
    int dealer = 0;
    std::vector<int> mwp;
    std::vector<std::vector<int>> owp;
    int mwc = 0;
    std::vector<int> owc;
};

class CardGame {
public:
    CardGame(GameRules rules, int firstDealer = 1);

    const GameRules& Rules() const { return rules_; }
    int Seats() const { return rules_.seats; }

    // Deals the first cards of a new hand from `deck` (52 values, top to bottom). The dealer
    // rotates from the second hand on.
    void StartHand(Deck deck);
    bool HandRunning() const { return handRunning_; }
    bool Over() const { return over_; }
    int HandNumber() const { return handNumber_; }

    int Active() const { return active_; }
    int Dealer() const { return dealer_; }
    int DealsDone() const { return dealsDone_; }
    int DealsPerHand() const { return rules_.seats == 2 ? 6 : 3; }
    const std::vector<int>& HandOf(int seat) const { return hands_.at(seat - 1); }
    const Centre& Middle() const { return centre_; }
    const std::array<int, 3>& HiddenCards() const { return hiddenCards_; }
    bool MiddleHidden() const { return !anyCapture_; }
    int LastCard() const { return deck_.empty() ? 0 : lastCard_; }
    int Remaining() const { return static_cast<int>(deck_.size()); }
    const std::vector<int>& Captured(int seat) const { return captured_.at(seat - 1); }
    const std::vector<int>& KolvarCards(int seat) const { return kolvars_.at(seat - 1); }

    PlayRefusal Check(int seat, int card) const;
    // Plays a card that Check accepted.
    PlayOutcome Play(int seat, int card);

    // Scores of the finished hands of this game, oldest first; entry i is seat i+1's (in pairs
    // both partners carry the side's score).
    const std::vector<std::vector<int>>& HandScores() const { return handScores_; }
    int Total(int side) const { return totals_.at(side - 1); }
    int SideScoreNow(int side) const;
    // 0 while nobody won; else the winning side.
    int Winner() const { return winner_; }
    bool PotBroken() const { return potBroken_; }
    std::vector<int> PotBreakers() const { return potBreakers_; }

    Snapshot SnapshotFor(int viewerSeat, bool showHand, bool firstOfHand) const;
    // Every card the hand holds anywhere; for checks that none is lost or doubled.
    std::vector<int> AllCards() const;

private:
    void Deal(int count, int seat);
    void EndHand(int lastPlayer, PlayOutcome& out);
    int Next(int seat) const { return seat % rules_.seats + 1; }

    GameRules rules_;
    int dealer_ = 1;
    int handNumber_ = 0;
    bool handRunning_ = false;
    bool over_ = false;
    Deck deck_;
    int lastCard_ = 0;
    int active_ = 0;
    int dealsDone_ = 0;
    std::vector<std::vector<int>> hands_;
    std::vector<std::vector<int>> captured_;
    std::vector<std::vector<int>> kolvars_;
    std::vector<int> kolvarPoints_;  // per seat, this hand
    Centre centre_;
    std::array<int, 3> hiddenCards_{};
    bool anyCapture_ = false;
    int lastCapturer_ = 0;
    std::vector<std::vector<int>> handScores_;
    std::array<int, 2> totals_{};
    int winner_ = 0;
    bool potBroken_ = false;
    std::vector<int> potBreakers_;
};

// The robots' choice: a kolvar; a same-rank capture; a jack on a centre of 3 or more cards;
// otherwise the lowest non-jack card (ties go to hand order), and a jack only when nothing else.
int RobotChoice(const std::vector<int>& hand, const Centre& centre);

}  // namespace kolvar::server::table
