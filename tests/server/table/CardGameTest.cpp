// The dealer and judge: the capture rule, the deals, the cards' conservation, scoring, the
// winner, the snapshot's side arrays and the robots' choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "server/Random.h"
#include "server/table/CardGame.h"
#include "tests/server/table/ScriptedDecks.h"

namespace kolvar::server::table {
namespace {

// These tests drive the card rules directly, without a server: Judge and RobotChoice get
// hand-built centres, and a CardGame is started with a deck and fed plays. The usual path is
// StartHand, then Play for the seat that Active names until HandRunning turns false, with the
// PlayOutcome and the game's getters checked along the way. Hands come from a seeded shuffle when
// card conservation is tested, and from SweepDeck when exact scores are needed. SweepDeck's course
// holds only if each seat plays the front card of its hand, so those loops must keep doing that.
struct CaptureCase {
    const char* name;
    std::vector<int> open;
    std::vector<int> hidden;
    int card;
    Capture expected;
    bool jackOnJack;
};

TEST(CaptureRule, DecidesEveryKindOfCentre) {
    // 5 and 18 are fives, 11 and 24 are jacks, 3/9/20 fill piles.
    const CaptureCase cases[] = {
        {"empty centre", {}, {}, 5, Capture::None, false},
        {"a jack on an empty centre", {}, {}, 11, Capture::None, false},
        {"same rank on a pile", {3, 9, 5}, {}, 18, Capture::Get, false},
        {"other rank on a pile", {3, 9, 5}, {}, 20, Capture::None, false},
        {"a jack on a pile", {3, 9, 5}, {}, 11, Capture::Get, false},
        {"a jack on a lone jack", {24}, {}, 11, Capture::Kolvar, true},
        {"a jack on a lone card of another rank", {5}, {}, 11, Capture::Get, false},
        {"same rank on a lone card", {5}, {}, 18, Capture::Kolvar, false},
        {"a lone card with face-down cards under it", {5}, {1, 2, 3}, 18, Capture::Get, false},
        {"a jack on a lone jack over face-down cards", {24}, {1, 2, 3}, 11, Capture::Get, false},
        {"other rank on a lone card", {5}, {}, 6, Capture::None, false},
    };
    for (const auto& c : cases) {
        // The last open card is the top of the pile: with {3, 9, 5} a played 18 matches the 5 and
        // captures, while 20 does not. A kolvar needs exactly one card in the centre, so face-down
        // cards turn the same match into a plain get.
        const Judgement j = Judge(Centre{c.open, c.hidden}, c.card);
        EXPECT_EQ(j.capture, c.expected) << c.name;
        EXPECT_EQ(j.jackOnJack, c.jackOnJack) << c.name;
    }
}

TEST(Cards, SuitsRanksAndDecks) {
    EXPECT_EQ(Suit(1), 1);
    EXPECT_EQ(Suit(13), 1);
    EXPECT_EQ(Suit(14), 2);
    EXPECT_EQ(Suit(52), 4);
    EXPECT_EQ(Rank(kTwoOfClubs), 2);
    EXPECT_EQ(Suit(kTwoOfClubs), 4);
    EXPECT_EQ(Rank(kTenOfDiamonds), 10);
    EXPECT_EQ(Suit(kTenOfDiamonds), 3);
    // Two generators with one seed must give the same deck and a third seed another one; the
    // seeded hands below repeat their course only because of this.
    Random a(7), b(7), c(8);
    const Deck da = ShuffledDeck(a);
    EXPECT_TRUE(IsFullDeck(da));
    EXPECT_EQ(da, ShuffledDeck(b));
    EXPECT_NE(da, ShuffledDeck(c));
    Deck broken = da;
    // Copying a card over its neighbour keeps the size at 52 but doubles one card and loses
    // another, so a check of the size alone would miss it.
    broken[3] = broken[4];
    EXPECT_FALSE(IsFullDeck(broken));
    EXPECT_FALSE(IsFullDeck({1, 2, 3}));
    CardGame game(GameRules{});
    EXPECT_THROW(game.StartHand(broken), std::invalid_argument);
}

// Plays a whole seeded hand by the robots' choice and checks after every play that the 52 cards
// are all still there once each, and that every card reaches a hand or the centre exactly once.
void PlaySeededHand(int seats, std::uint64_t seed) {
    SCOPED_TRACE(seats);
    GameRules rules;
    rules.seats = seats;
    // Far above what one hand can score, so the winning score plays no part in this hand.
    rules.winningScore = 10000;
    CardGame game(rules);
    Random random(seed);
    game.StartHand(ShuffledDeck(random));
    // A multiset keeps duplicates: a card dealt twice raises the size checked at the end, while
    // the set built from it shows whether any card is missing.
    std::multiset<int> dealt;
    auto noteHands = [&] {
        for (int s = 1; s <= seats; ++s)
            for (int c : game.HandOf(s)) dealt.insert(c);
    };
    noteHands();
    for (int c : game.Middle().hidden) dealt.insert(c);
    for (int c : game.Middle().open) dealt.insert(c);
    // Four cards go to each seat and four to the centre, which leaves 40 cards for two seats and
    // 32 for four.
    EXPECT_EQ(game.Remaining(), 52 - 4 * seats - 4);
    int plays = 0;
    int deals = 1;
    while (game.HandRunning()) {
        const int seat = game.Active();
        const int card = RobotChoice(game.HandOf(seat), game.Middle());
        const PlayOutcome out = game.Play(seat, card);
        ++plays;
        // AllCards is sorted because only its content matters: the numbers 1 to 52 once each,
        // wherever the cards lie now.
        std::vector<int> all = game.AllCards();
        std::sort(all.begin(), all.end());
        std::vector<int> expected(52);
        std::iota(expected.begin(), expected.end(), 1);
        ASSERT_EQ(all, expected) << "after play " << plays;
        // A later deal comes after the hands have run empty, so noting the hands here counts new
        // cards only. Noting them after other plays would count held cards again.
        if (out.laterDeal) {
            ++deals;
            noteHands();
        }
    }
    // The four centre cards are not played from a hand, so 52 - 4 = 48 plays: six deals of 8 for
    // two seats or three deals of 16 for four.
    EXPECT_EQ(plays, 48);
    EXPECT_EQ(deals, game.DealsPerHand());
    std::vector<int> once(dealt.begin(), dealt.end());
    EXPECT_EQ(once.size(), 52u);
    EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 52u);
    size_t captured = 0;
    for (int s = 1; s <= seats; ++s) captured += game.Captured(s).size();
    // Cards still lying after the last play go to a seat as well, so the captured piles add up to
    // the whole deck and the centre is empty.
    EXPECT_EQ(captured, 52u);
    EXPECT_TRUE(game.Middle().Empty());
    ASSERT_EQ(game.HandScores().size(), 1u);
    if (seats == 4) {
        // Each score row has one entry per seat, at index seat - 1. Seats 1 and 3 are partners, as
        // are 2 and 4, and partners show the same score.
        EXPECT_EQ(game.HandScores()[0][0], game.HandScores()[0][2]);
        EXPECT_EQ(game.HandScores()[0][1], game.HandScores()[0][3]);
    }
}

TEST(Deals, EveryCardOnceThroughASeededHand) {
    for (std::uint64_t seed : {1u, 2u, 99u}) {
        PlaySeededHand(2, seed);
        PlaySeededHand(4, seed);
    }
}

TEST(Deals, FirstDealLayout) {
    // Dealer 1: seat 2 gets the first packet, seat 1 the second, then 3 face down and 1 open.
    Deck deck(52);
    // With the deck in plain order each card's number is also its place in the deck, so the
    // expected hands show the order of dealing.
    std::iota(deck.begin(), deck.end(), 1);
    CardGame game(GameRules{});
    game.StartHand(deck);
    EXPECT_EQ(game.Active(), 2);
    EXPECT_EQ(game.HandOf(2), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(game.HandOf(1), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(game.Middle().hidden, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(game.Middle().open, (std::vector<int>{12}));
    EXPECT_EQ(game.LastCard(), 52);
    EXPECT_EQ(game.Remaining(), 40);
    EXPECT_TRUE(game.MiddleHidden());
    // Seat 1 does hold card 5, so this refusal is about the turn alone. The next line offers the
    // same card from seat 2, whose turn it is but who lacks it.
    EXPECT_EQ(game.Check(1, 5), PlayRefusal::NotActive);
    EXPECT_EQ(game.Check(2, 5), PlayRefusal::NotInHand);
    EXPECT_EQ(game.Check(2, 0), PlayRefusal::NotInHand);
    EXPECT_EQ(game.Check(2, 1), PlayRefusal::None);
}

// Every hand of the scripted deck: seat after the dealer takes everything (see ScriptedDecks.h).
TEST(Scoring, AHandTakenWholeScoresEveryRule) {
    GameRules rules;
    rules.winningScore = 60;
    CardGame game(rules);
    for (int hand = 1; hand <= 3; ++hand) {
        ASSERT_FALSE(game.Over());
        game.StartHand(SweepDeck());
        int lastWinner = -1;
        while (game.HandRunning()) {
            const int seat = game.Active();
            const PlayOutcome out = game.Play(seat, game.HandOf(seat).front());
            if (out.handEnded) lastWinner = out.lastWinner;
        }
        // The dealer changes with each hand, so the first player, who takes everything in this
        // deck, is seat 2, then 1, then 2.
        const int taker = hand % 2 == 1 ? 2 : 1;
        EXPECT_EQ(lastWinner, taker) << "hand " << hand;
        EXPECT_EQ(game.Captured(taker).size(), 52u);
        // The kolvar is recorded by the card that was lying: jack 24 was captured by jack 37, and
        // 24 is what the list holds.
        EXPECT_EQ(game.KolvarCards(taker), (std::vector<int>{kJackOfHearts}));
    }
    // 3 majority + 4 aces + 4 jacks + 2 + 3 + 20 for the jack-on-jack kolvar = 36 a hand.
    const std::vector<std::vector<int>> gs = {{0, 36}, {36, 0}, {0, 36}};
    EXPECT_EQ(game.HandScores(), gs);
    // After two hands both seats stand at 36, below 60. The third takes seat 2 to 72 and ends the
    // game.
    EXPECT_TRUE(game.Over());
    EXPECT_EQ(game.Winner(), 2);
    EXPECT_EQ(game.Total(2), 72);
    EXPECT_EQ(game.Total(1), 36);
}

TEST(Scoring, EqualTotalsAtTheWinningScorePlayAnotherHand) {
    GameRules rules;
    rules.winningScore = 0;
    rules.scoring = Scoring{0, 0, 0, 0, 0, 0, 0};  // both sides stay level at 0
    CardGame game(rules);
    for (int hand = 0; hand < 2; ++hand) {
        game.StartHand(SweepDeck());
        while (game.HandRunning()) game.Play(game.Active(), game.HandOf(game.Active()).front());
        EXPECT_FALSE(game.Over());
        // Both totals have reached the winning score of 0 but are level, so there is no winner and
        // StartHand can be called again.
        EXPECT_EQ(game.Winner(), 0);
    }
    EXPECT_EQ(game.HandScores().size(), 2u);
}

TEST(Scoring, LastCardModeReportsTheSweepWithoutLw) {
    GameRules rules;
    rules.lastCardMessage = true;
    CardGame game(rules);
    game.StartHand(SweepDeck());
    PlayOutcome last;
    while (game.HandRunning()) last = game.Play(game.Active(), game.HandOf(game.Active()).front());
    EXPECT_EQ(last.lastWinner, 0);
    // Seat 1 plays the 48th card without capturing, and the rest goes to seat 2, which captured
    // last. In this mode that seat is reported in sweepSeat while lastWinner stays 0.
    EXPECT_EQ(last.sweepSeat, 2);
    EXPECT_EQ(last.deal, 6);
    EXPECT_EQ(last.next, 0);
}

TEST(Scoring, JackOnJackBreaksThePotOfAPotTableAtOnce) {
    GameRules rules;
    rules.potTable = true;
    CardGame game(rules);
    game.StartHand(SweepDeck());
    PlayOutcome out;
    // Three plays are enough: jack 11 takes jack 50 and the three face-down cards, jack 24 is laid
    // on the empty centre, and jack 37 captures it.
    for (int i = 0; i < 3; ++i) out = game.Play(game.Active(), game.HandOf(game.Active()).front());
    EXPECT_EQ(out.status, Capture::Kolvar);
    EXPECT_TRUE(out.jackOnJack);
    EXPECT_TRUE(out.potBroken);
    EXPECT_TRUE(out.gameEnded);
    EXPECT_TRUE(game.Over());
    EXPECT_EQ(game.Winner(), 2);
    EXPECT_EQ(game.PotBreakers(), (std::vector<int>{2}));
    // Seat 1 still holds three of its four cards, so front() is valid here. The refusal comes from
    // the ended game, not from the turn or the card.
    EXPECT_EQ(game.Check(1, game.HandOf(1).front()), PlayRefusal::NoHand);
}

TEST(Scoring, TheFirstCaptureRevealsTheHiddenCards) {
    CardGame game(GameRules{});
    game.StartHand(SweepDeck());
    const PlayOutcome first = game.Play(2, game.HandOf(2).front());
    EXPECT_EQ(first.status, Capture::Get);
    EXPECT_TRUE(first.revealMiddle);
    EXPECT_FALSE(game.MiddleHidden());
    // The played jack, the open jack and the three face-down cards make five.
    EXPECT_EQ(game.Captured(2).size(), 5u);
    const PlayOutcome lies = game.Play(1, game.HandOf(1).front());
    EXPECT_EQ(lies.status, Capture::None);
    const PlayOutcome kolvar = game.Play(2, game.HandOf(2).front());
    EXPECT_EQ(kolvar.status, Capture::Kolvar);
    EXPECT_FALSE(kolvar.revealMiddle);
    EXPECT_EQ(kolvar.sideScore, 4 + 20);  // the four jacks captured, and the jack-on-jack kolvar
}

TEST(Snapshot, SideArraysRunNextPartnerPrevious) {
    GameRules rules;
    rules.seats = 4;
    CardGame game(rules);
    Random random(5);
    game.StartHand(ShuffledDeck(random));
    // Play until seats hold different numbers of captured cards.
    while (game.HandRunning() && game.DealsDone() < 2)
        game.Play(game.Active(), RobotChoice(game.HandOf(game.Active()), game.Middle()));
    for (int viewer = 1; viewer <= 4; ++viewer) {
        const Snapshot s = game.SnapshotFor(viewer, true, false);
        EXPECT_EQ(s.myc, game.HandOf(viewer));
        EXPECT_EQ(s.mwc, static_cast<int>(game.Captured(viewer).size()));
        ASSERT_EQ(s.owc.size(), 3u);
        ASSERT_EQ(s.owp.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // Counts round the table from the viewer: seat 3 sees seats 4, 1 and 2, in that order.
            const int seat = (viewer + k) % 4 + 1;
            EXPECT_EQ(s.owc[k], static_cast<int>(game.Captured(seat).size())) << viewer << k;
            EXPECT_EQ(s.owp[k], game.KolvarCards(seat));
        }
        EXPECT_EQ(s.mc, game.Middle().open);
        EXPECT_EQ(s.remaining, game.Remaining());
    }
    const Snapshot hidden = game.SnapshotFor(1, false, false);
    // A hidden hand keeps its length but shows 0 for each card, so the viewer learns how many
    // cards there are and not which.
    EXPECT_EQ(hidden.myc, std::vector<int>(game.HandOf(1).size(), 0));
}

TEST(Robots, ChooseByTheFixedOrder) {
    struct Case {
        const char* name;
        std::vector<int> hand;
        std::vector<int> open;
        std::vector<int> hidden;
        int expected;
    };
    // In the tie case 15 and 2 are both twos, and 15 stands first in the hand. In the last case
    // one open and two face-down cards make the three that a jack waits for.
    const Case cases[] = {
        {"a kolvar before a plain capture", {11, 18}, {5}, {}, 18},
        {"a jack kolvar on a lone jack", {3, 11}, {24}, {}, 11},
        {"same rank on a pile", {11, 7, 22}, {3, 9}, {}, 22},
        {"a jack on three cards", {11, 7}, {3, 4, 6}, {}, 11},
        {"no jack on two cards", {11, 7}, {3, 4}, {}, 7},
        {"lowest non-jack, ties by hand order", {13, 15, 2, 11}, {4}, {}, 15},
        {"only jacks on an empty centre", {24, 11}, {}, {}, 24},
        {"a jack counts face-down cards", {11, 7}, {4}, {1, 2}, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RobotChoice(c.hand, Centre{c.open, c.hidden}), c.expected) << c.name;
}

}  // namespace
}  // namespace kolvar::server::table
