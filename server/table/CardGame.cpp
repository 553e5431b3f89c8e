/*
 * Runs a capturing card game for two or four seats, without any networking. StartHand takes a full
 * deck and deals; Play then applies one card at a time, refilling empty hands from the deck until
 * EndHand scores the hand. The caller starts the next hand until an outcome reports gameEnded.
 * Seats and sides count from 1 while the vectors count from 0, hence the many "seat - 1". The
 * front of the deck is dealt first, and misuse throws instead of being ignored.
 */
#include "server/table/CardGame.h"

#include <algorithm>
#include <stdexcept>

#include "server/Random.h"

namespace kolvar::server::table {

Deck ShuffledDeck(Random& random) {
    Deck deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i + 1;
    // Fisher-Yates from the top, so a seed gives the same order everywhere.
    for (size_t i = deck.size() - 1; i > 0; --i) {
        // The bound is i + 1 so that a card can also stay where it is; leaving that out would make
        // some orders impossible.
        const size_t j = static_cast<size_t>(random.Below(i + 1));
        std::swap(deck[i], deck[j]);
    }
    return deck;
}

// With 52 entries, all in range and none repeated, each card must occur once. IsCard is tested
// first to keep the index into seen in range; place 0 is unused.
bool IsFullDeck(const std::vector<int>& cards) {
    if (cards.size() != 52) return false;
    std::array<bool, 53> seen{};
    for (int c : cards) {
        if (!IsCard(c) || seen[c]) return false;
        seen[c] = true;
    }
    return true;
}

// Decides without changing anything. Only the last open card can be matched. A seven on a lone
// seven is a Kolvar, but with another card below it, open or hidden, it is a plain Get.
Judgement Judge(const Centre& centre, int card) {
    if (centre.open.empty()) {
        // Nothing open to match; a jack still takes face-down cards if any lay there.
        if (!centre.hidden.empty() && IsJack(card)) return {Capture::Get, false};
        return {};
    }
    const int top = centre.open.back();
    const bool lone = centre.open.size() == 1 && centre.hidden.empty();
    // Must come before the plain jack rule, or a jack on a lone jack would be an ordinary Get and
    // never set jackOnJack.
    if (Rank(top) == Rank(card)) {
        if (lone) return {Capture::Kolvar, IsJack(card)};
        return {Capture::Get, false};
    }
    if (IsJack(card)) return {Capture::Get, false};
    return {};
}

CardGame::CardGame(GameRules rules, int firstDealer) : rules_(rules) {
    // Seats are corrected first because the dealer range and the vector sizes depend on them. Any
    // count other than 2 or 4 becomes 2.
    if (rules_.seats != 2 && rules_.seats != 4) rules_.seats = 2;
    dealer_ = firstDealer >= 1 && firstDealer <= rules_.seats ? firstDealer : 1;
    hands_.resize(rules_.seats);
    captured_.resize(rules_.seats);
    kolvars_.resize(rules_.seats);
    kolvarPoints_.assign(rules_.seats, 0);
}

// Has no check for a short deck, because the numbers always fit. After the first deal and four
// centre cards, two seats leave 40 cards, five deals of 8; four seats leave 32, two deals of 16.
void CardGame::Deal(int count, int seat) {
    for (int i = 0; i < count; ++i) {
        hands_[seat - 1].push_back(deck_.front());
        deck_.erase(deck_.begin());
    }
}

void CardGame::StartHand(Deck deck) {
    // Both checks precede any change, so a throw leaves the game as it was.
    if (over_) throw std::logic_error("the game is over");
    if (!IsFullDeck(deck)) throw std::invalid_argument("a hand needs the 52 cards once each");
    // The first hand keeps the dealer chosen in the constructor; later hands pass it on. Totals
    // and past hand scores are not reset below.
    if (handNumber_ > 0) dealer_ = Next(dealer_);
    ++handNumber_;
    deck_ = std::move(deck);
    lastCard_ = deck_.back();
    for (auto& h : hands_) h.clear();
    for (auto& c : captured_) c.clear();
    for (auto& k : kolvars_) k.clear();
    std::fill(kolvarPoints_.begin(), kolvarPoints_.end(), 0);
    centre_ = {};
    anyCapture_ = false;
    lastCapturer_ = 0;
    active_ = Next(dealer_);
    for (int i = 0, seat = active_; i < rules_.seats; ++i, seat = Next(seat)) Deal(4, seat);
    for (int i = 0; i < 3; ++i) {
        // A separate copy, since the first capture empties the centre.
        hiddenCards_[i] = deck_.front();
        centre_.hidden.push_back(deck_.front());
        deck_.erase(deck_.begin());
    }
    centre_.open.push_back(deck_.front());
    deck_.erase(deck_.begin());
    dealsDone_ = 1;
    handRunning_ = true;
}

PlayRefusal CardGame::Check(int seat, int card) const {
    if (!handRunning_ || over_) return PlayRefusal::NoHand;
    // active_ is a valid seat while a hand runs, so passing this test also makes the index below
    // valid.
    if (seat != active_) return PlayRefusal::NotActive;
    const auto& hand = hands_.at(seat - 1);
    if (!IsCard(card) || std::find(hand.begin(), hand.end(), card) == hand.end())
        return PlayRefusal::NotInHand;
    return PlayRefusal::None;
}

// Recounts the captured piles of every seat on the side at each call. The majority bonus is not
// included; EndHand adds it.
int CardGame::SideScoreNow(int side) const {
    const Scoring& s = rules_.scoring;
    int score = 0;
    for (int seat = 1; seat <= rules_.seats; ++seat) {
        if (SideOf(seat) != side) continue;
        for (int c : captured_[seat - 1]) {
            if (Rank(c) == 1) score += s.ace;
            if (Rank(c) == kJack) score += s.jack;
            if (c == kTwoOfClubs) score += s.twoOfClubs;
            if (c == kTenOfDiamonds) score += s.tenOfDiamonds;
        }
        score += kolvarPoints_[seat - 1];
    }
    return score;
}

PlayOutcome CardGame::Play(int seat, int card) {
    if (Check(seat, card) != PlayRefusal::None) throw std::logic_error("play not allowed");
    PlayOutcome out;
    out.seat = seat;
    out.card = card;
    auto& hand = hands_[seat - 1];
    hand.erase(std::find(hand.begin(), hand.end(), card));

    const Judgement j = Judge(centre_, card);
    out.status = j.capture;
    out.jackOnJack = j.jackOnJack;
    if (j.capture == Capture::None) {
        centre_.open.push_back(card);
    } else {
        auto& pile = captured_[seat - 1];
        pile.insert(pile.end(), centre_.hidden.begin(), centre_.hidden.end());
        pile.insert(pile.end(), centre_.open.begin(), centre_.open.end());
        pile.push_back(card);
        if (j.capture == Capture::Kolvar) {
            // Records the card that was captured, not the one played.
            kolvars_[seat - 1].push_back(centre_.open.back());
            kolvarPoints_[seat - 1] +=
                j.jackOnJack ? rules_.scoring.jackKolvar : rules_.scoring.kolvar;
        }
        centre_ = {};
        // True for the hand's first capture only, the one that takes the hidden cards. It has to
        // be read before anyCapture_ is set.
        out.revealMiddle = !anyCapture_;
        anyCapture_ = true;
        lastCapturer_ = seat;
    }

    // Ends the game on the spot and bypasses EndHand, so there is no sweep, no majority bonus and
    // no change to the totals.
    if (j.jackOnJack && rules_.potTable && rules_.potRule) {
        potBroken_ = true;
        for (int s = 1; s <= rules_.seats; ++s)
            if (SideOf(s) == SideOf(seat)) potBreakers_.push_back(s);
        winner_ = SideOf(seat);
        handRunning_ = false;
        over_ = true;
        out.potBroken = out.handEnded = out.gameEnded = true;
        out.sideScore = SideScoreNow(SideOf(seat));
        return out;
    }

    const bool allEmpty =
        std::all_of(hands_.begin(), hands_.end(), [](const auto& h) { return h.empty(); });
    if (!allEmpty) {
        active_ = Next(seat);
        out.next = active_;
    } else if (!deck_.empty()) {
        // Reports the number of the deal just played out, hence read before the increment: the
        // first refill reports 1.
        out.deal = dealsDone_;
        ++dealsDone_;
        active_ = Next(dealer_);
        for (int i = 0, s = active_; i < rules_.seats; ++i, s = Next(s)) Deal(4, s);
        out.laterDeal = true;
        out.next = active_;
    } else {
        out.deal = dealsDone_;
        EndHand(seat, out);
    }
    out.sideScore = SideScoreNow(SideOf(seat));
    return out;
}

void CardGame::EndHand(int lastPlayer, PlayOutcome& out) {
    // The rest of the centre goes to the last capturer, or to the last player if none captured.
    const int sweep = lastCapturer_ ? lastCapturer_ : lastPlayer;
    if (!centre_.Empty()) {
        auto& pile = captured_[sweep - 1];
        pile.insert(pile.end(), centre_.hidden.begin(), centre_.hidden.end());
        pile.insert(pile.end(), centre_.open.begin(), centre_.open.end());
        centre_ = {};
        out.sweepSeat = sweep;
        if (!rules_.lastCardMessage) out.lastWinner = sweep;
    }
    handRunning_ = false;
    out.handEnded = true;
    active_ = 0;

    std::array<int, 2> count{};
    for (int s = 1; s <= rules_.seats; ++s)
        count[SideOf(s) - 1] += static_cast<int>(captured_[s - 1].size());
    std::array<int, 2> score{SideScoreNow(1), SideScoreNow(2)};
    // At 26 cards each, nobody gets the bonus.
    if (count[0] != count[1]) score[count[0] > count[1] ? 0 : 1] += rules_.scoring.majority;
    std::vector<int> row(rules_.seats);
    for (int s = 1; s <= rules_.seats; ++s) row[s - 1] = score[SideOf(s) - 1];
    handScores_.push_back(std::move(row));
    totals_[0] += score[0];
    totals_[1] += score[1];

    const int gs = rules_.winningScore;
    if (totals_[0] >= gs || totals_[1] >= gs) {
        // A tie at or above the target leaves winner_ unset, so another hand is played. With a
        // target of 101, 105 to 103 ends the game and 105 to 105 does not.
        if (totals_[0] != totals_[1]) winner_ = totals_[0] > totals_[1] ? 1 : 2;
    }
    if (winner_) {
        over_ = true;
        out.gameEnded = true;
    }
}

// An invalid viewer seat is treated as seat 1. Concealed hand cards become zeros, which still
// shows how many there are. The other seats follow in turn order from the viewer, not by seat
// number.
Snapshot CardGame::SnapshotFor(int viewerSeat, bool showHand, bool firstOfHand) const {
    Snapshot s;
    if (viewerSeat < 1 || viewerSeat > rules_.seats) viewerSeat = 1;
    s.next = active_;
    s.myc = hands_[viewerSeat - 1];
    if (!showHand) std::fill(s.myc.begin(), s.myc.end(), 0);
    s.mc = centre_.open;
    s.lc = LastCard();
    s.firstOfHand = firstOfHand;
    s.middleHidden = !anyCapture_;
    s.remaining = Remaining();
    s.dealer = dealer_;
    s.mwp = kolvars_[viewerSeat - 1];
    s.mwc = static_cast<int>(captured_[viewerSeat - 1].size());
    for (int i = 1, seat = Next(viewerSeat); i < rules_.seats; ++i, seat = Next(seat)) {
        s.owp.push_back(kolvars_[seat - 1]);
        s.owc.push_back(static_cast<int>(captured_[seat - 1].size()));
    }
    return s;
}

// Leaves out hiddenCards_, whose cards are already in the centre or a pile. Once a hand has
// started, the result should pass IsFullDeck at any moment.
std::vector<int> CardGame::AllCards() const {
    std::vector<int> all = deck_;
    for (const auto& h : hands_) all.insert(all.end(), h.begin(), h.end());
    for (const auto& c : captured_) all.insert(all.end(), c.begin(), c.end());
    all.insert(all.end(), centre_.hidden.begin(), centre_.hidden.end());
    all.insert(all.end(), centre_.open.begin(), centre_.open.end());
    return all;
}

// Prefers a Kolvar, then a match by rank, then a jack if the centre holds at least three cards,
// else the lowest card that is no jack. With a jack, a five and a nine against a king, it plays
// the five at two centre cards and the jack at three. An empty hand gives 0.
int RobotChoice(const std::vector<int>& hand, const Centre& centre) {
    if (hand.empty()) return 0;
    for (int c : hand)
        if (Judge(centre, c).capture == Capture::Kolvar) return c;
    if (!centre.open.empty()) {
        const int top = Rank(centre.open.back());
        for (int c : hand)
            if (Rank(c) == top) return c;
    }
    if (centre.Size() >= 3)
        for (int c : hand)
            if (IsJack(c)) return c;
    int best = 0;
    for (int c : hand)
        if (!IsJack(c) && (best == 0 || Rank(c) < Rank(best))) best = c;
    // best is still 0 when the hand holds nothing but jacks.
    return best ? best : hand.front();
}

}  // namespace kolvar::server::table
