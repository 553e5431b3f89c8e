// One table's life on the manual clock: countdown and ready marks, a scripted game to the winning
// score with its settlement, time-out plays and the take-over, refusals, a leaver's held seat,
// robot-only games, the pot, breaks and duel doubling.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "server/Random.h"
#include "server/table/TableMachine.h"
#include "tests/server/table/ScriptedDecks.h"

namespace kolvar::server::table {
namespace {

// Fixture that gives a test a table it can drive by hand. Calls such as Sit, Ready and Play go
// straight to the machine, time passes through clock.Advance, and what the machine reports lands
// in `events`, which the tests read back by type through All.
class TableTest : public ::testing::Test {
protected:
    // Has to happen before Make, so that a table's timers run on manual time from the start and a
    // test can stop one millisecond short of a deadline.
    void SetUp() override { clock.SetManual(); }

    // Builds a fresh table and drops the previous one, so a reference from an earlier call dangles
    // after the next Make or table.reset(). Recorded events, balances and the robot counter carry
    // over; tests that loop over several tables clear `events` themselves.
    TableMachine& Make(TableConfig config) {
        TableMachine::Hooks hooks;
        // The event is stored before the test's own handler runs, so a handler that calls All
        // already finds it there.
        hooks.onEvent = [this](const TableEvent& e) {
            events.push_back(e);
            if (onEvent) onEvent(e);
        };
        // Ids run 900000001_R, 900000002_R and so on, and do not restart with a new table, so two
        // robots of one test never share an id.
        hooks.newRobot = [this] { return std::to_string(900000001 + robots++) + "_R"; };
        // operator[] inserts a zero for an unknown user, so robots and players without a set
        // balance count as having nothing.
        hooks.balanceOf = [this](const std::string& user) { return balances[user]; };
        table = std::make_unique<TableMachine>(config, clock, random, hooks);
        return *table;
    }

    // Copies out the events of one type in the order they were raised, so back() is the latest.
    // The copies do not follow later events: call it again after each step, and check for
    // emptiness before back() where no such event may exist.
    template <typename T>
    std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& e : events)
            if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
        return out;
    }

    // Both humans seated and ready: the game is on.
    TableMachine& Started(TableConfig config) {
        // Uses EXPECT rather than ASSERT because ASSERT needs a function returning void. No time
        // has to pass: the second Ready starts the game at once. With the dealer at seat 1, seat 2
        // moves first, which many tests rely on.
        TableMachine& t = Make(config);
        EXPECT_TRUE(t.Sit("100001", 1));
        EXPECT_TRUE(t.Sit("100002", 2));
        EXPECT_TRUE(t.Ready("100001", 1));
        EXPECT_TRUE(t.Ready("100002", 2));
        EXPECT_TRUE(t.Running());
        return t;
    }

    std::string UserAt(int seat) const { return table->SeatAt(seat).user; }
    // Plays the first card in the hand of whichever seat is to move. A failed ASSERT leaves this
    // helper and not the calling test, so loops around it need their own bound.
    void PlayFirst() {
        const int seat = table->ActiveSeat();
        ASSERT_TRUE(table->Play(UserAt(seat), table->Game()->HandOf(seat).front()));
    }

    // Members are destroyed in reverse order, so `table` goes first, while the clock, the random
    // source and the containers its hooks write to still exist.
    ServerClock clock;
    // The fixed seed makes unscripted deals and robot delays repeat from run to run.
    Random random{42};
    std::map<std::string, std::int64_t> balances;
    std::vector<TableEvent> events;
    std::function<void(const TableEvent&)> onEvent;
    int robots = 0;
    std::unique_ptr<TableMachine> table;
};

TEST_F(TableTest, CountdownReadyMarksAndStart) {
    TableMachine& t = Make(TableConfig{});
    ASSERT_TRUE(t.Sit("100001", 1));
    // A lone player gets a countdown of 0, meaning none is running; filling the last seat turns it
    // into 10.
    EXPECT_EQ(All<event::Countdown>().back().seconds, 0);
    EXPECT_FALSE(t.Sit("100002", 1));  // taken
    EXPECT_FALSE(t.Sit("100001", 2));  // already seated
    ASSERT_TRUE(t.Sit("100002", 2));
    EXPECT_EQ(All<event::Countdown>().back().seconds, 10);
    EXPECT_EQ(t.CurrentPhase(), Phase::Countdown);
    EXPECT_FALSE(t.Ready("100001", 2));  // not the sender's seat
    ASSERT_TRUE(t.Ready("100001", 1));
    EXPECT_EQ(All<event::Ready>().back().seat, 1);
    // The other player never declares: the start comes 3 s after the countdown.
    clock.Advance(12999);
    EXPECT_FALSE(t.Running());
    clock.Advance(1);
    ASSERT_TRUE(t.Running());
    // Seats count from 1, so a Ready event for seat 0 names no player; it follows the start and
    // replaces seat 1's mark as the latest.
    EXPECT_EQ(All<event::Ready>().back().seat, 0);
    EXPECT_EQ(t.GameState(), kStateStarted);
    EXPECT_EQ(All<event::FirstCards>().size(), 1u);
    EXPECT_FALSE(t.Ready("100002", 2));  // only before a start
    EXPECT_FALSE(t.Sit("100003", 1));
}

TEST_F(TableTest, LeavingDuringTheCountdownGoesBackToWaiting) {
    TableMachine& t = Make(TableConfig{});
    t.Sit("100001", 1);
    t.Sit("100002", 2);
    t.Leave("100002");
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(All<event::Countdown>().back().seconds, 0);
    // Far beyond the 13 s a full table would need, which shows that the pending start was
    // cancelled and not just delayed.
    clock.Advance(60000);
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.SeatAt(2).Free());
}

TEST_F(TableTest, ScriptedGameEndsAtTheWinningScoreWithExactSettlement) {
    TableConfig config;
    // A sweep is worth 36, so one hand does not reach 60. Seat 2 gets there in hand 3 with 36 + 36
    // = 72, after seat 1 took hand 2.
    config.game.winningScore = 60;
    config.stake = 3'000'000'000;        // beyond the 32-bit range
    balances["100001"] = 1'000'000'000;  // less than the stake: pays what it has
    balances["100002"] = 5'000'000'000'000;
    TableMachine& t = Make(config);
    // One deck is used up per hand, so three are queued before the start. The three-card deck
    // below is refused and leaves the queue as it was.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.ScriptDeck(SweepDeck()));
    EXPECT_FALSE(t.ScriptDeck({1, 2, 3}));
    t.Sit("100001", 1);
    t.Sit("100002", 2);
    t.Ready("100001", 1);
    t.Ready("100002", 2);
    int plays = 0;
    // The bound of 500 keeps the loop finite if a play is refused, since PlayFirst then returns
    // without moving the game on.
    while (t.Running() && plays < 500) {
        PlayFirst();
        ++plays;
    }
    // Four of the 52 cards open the centre, which leaves 48 plays a hand.
    EXPECT_EQ(plays, 3 * 48);
    EXPECT_EQ(t.GameState(), kStateFinished);

    const auto played = All<event::Played>();
    ASSERT_EQ(played.size(), 144u);
    // Indexes count from 0: 47 is the last play of hand 1 and 95 the last of hand 2.
    EXPECT_EQ(played[47].outcome.lastWinner, 2);  // hand 1 swept by seat 2
    EXPECT_EQ(played[95].outcome.lastWinner, 1);  // the dealer rotated
    EXPECT_EQ(played[0].outcome.status, Capture::Get);
    EXPECT_EQ(played[2].outcome.status, Capture::Kolvar);
    const auto middle = All<event::MiddleCards>();
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle[0].seats, (std::vector<int>{2}));
    EXPECT_EQ(middle[0].cards, (std::array<int, 3>{2, 3, 4}));
    EXPECT_EQ(middle[1].seats, (std::vector<int>{1}));
    EXPECT_EQ(All<event::FirstCards>().size(), 3u);
    // Two seats with four cards each use 8 per deal, so 48 cards take 6 deals: one FirstCards and
    // five LaterDeal per hand, 15 over three hands.
    EXPECT_EQ(All<event::LaterDeal>().size(), 15u);

    // One row per hand, with seat 1 in the first column and seat 2 in the second.
    const std::vector<std::vector<int>> gs = {{0, 36}, {36, 0}, {0, 36}};
    EXPECT_EQ(t.Game()->HandScores(), gs);
    const auto finished = All<event::Finished>();
    ASSERT_EQ(finished.size(), 1u);
    const event::Finished& f = finished[0];
    EXPECT_EQ(f.winners, (std::vector<int>{2}));
    EXPECT_EQ(f.score, 72);
    EXPECT_FALSE(f.potBroken);
    ASSERT_EQ(f.settlement.lines.size(), 2u);
    EXPECT_EQ(f.settlement.lines[0].user, "100001");
    EXPECT_EQ(f.settlement.lines[0].after, 0);
    EXPECT_EQ(f.settlement.lines[1].after, 5'003'000'000'000);
    // The winner is credited the full stake although the loser could pay just 1,000,000,000 of it:
    // 5,000,000,000,000 + 3,000,000,000.
    EXPECT_EQ(f.settlement.wonEach, 3'000'000'000);

    // Still full: it counts down again after 5 s.
    clock.Advance(4999);
    EXPECT_EQ(t.CurrentPhase(), Phase::Finished);
    clock.Advance(1);
    EXPECT_EQ(t.CurrentPhase(), Phase::Countdown);
}

TEST_F(TableTest, FourTimeOutsInARowHandTheSeatToTheServer) {
    TableConfig config;
    config.timerSeconds = 15;
    TableMachine& t = Started(config);
    // Seat 2 falls silent; seat 1 answers at once.
    for (int round = 1; round <= 4; ++round) {
        ASSERT_EQ(t.ActiveSeat(), 2);
        const size_t before = All<event::Played>().size();
        // The server acts 3 s after the configured 15 s, so the play falls at exactly 18000 ms.
        clock.Advance(17999);
        EXPECT_EQ(All<event::Played>().size(), before) << round;
        clock.Advance(1);
        ASSERT_EQ(All<event::Played>().size(), before + 1) << round;
        EXPECT_EQ(All<event::Played>().back().outcome.seat, 2);
        // The first three time-outs leave the seat with its player; the fourth marks it as taken
        // over.
        EXPECT_EQ(t.SeatAt(2).takenOver, round == 4);
        PlayFirst();
    }
    // From now on the server plays for seat 2 after 2 s.
    const size_t before = All<event::Played>().size();
    clock.Advance(1999);
    EXPECT_EQ(All<event::Played>().size(), before);
    clock.Advance(1);
    EXPECT_EQ(All<event::Played>().size(), before + 1);
}

TEST_F(TableTest, APlayOfTheSeatItselfResetsTheTimeOutCount) {
    TableConfig config;
    config.timerSeconds = 0;  // no timer: the server waits 120 s
    TableMachine& t = Started(config);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(120000);
        PlayFirst();
    }
    // Seat 1 played between these time-outs, so another seat's play does not clear the count.
    EXPECT_EQ(t.SeatAt(2).timeOuts, 3);
    PlayFirst();  // seat 2 itself
    PlayFirst();
    clock.Advance(120000);
    // Without the reset this would be the fourth time-out and the seat would be taken over;
    // instead the count went 3, 0, 1.
    EXPECT_EQ(t.SeatAt(2).timeOuts, 1);
    EXPECT_FALSE(t.SeatAt(2).takenOver);
}

TEST_F(TableTest, RefusedPlaysChangeNothing) {
    TableMachine& t = Started(TableConfig{});
    const CardGame& g = *t.Game();
    // `g` refers to the live game, while the hands and the centre are copied here, so the
    // comparisons at the end would show any change a refused play made.
    const auto hand1 = g.HandOf(1);
    const auto hand2 = g.HandOf(2);
    const auto centre = g.Middle().open;
    struct Case {
        const char* name;
        std::string user;
        int card;
        // Someone who is not at the table is turned down by the return value alone; seated players
        // also cause a Refused event.
        bool refusedEvent;
    };
    // Finds the lowest card seat 2 lacks. With four cards in the hand it turns up by card 5, so
    // the closing return 0 is not reached.
    const int notHeld = [&] {
        for (int c = 1; c <= 52; ++c)
            if (std::find(hand2.begin(), hand2.end(), c) == hand2.end()) return c;
        return 0;
    }();
    // Each case breaks one rule and keeps the rest valid: seat 1 offers a card it really holds,
    // and the stranger offers one from the active hand.
    const Case cases[] = {
        {"not the active seat", "100001", hand1.front(), true},
        {"a card not in the hand", "100002", notHeld, true},
        {"no card", "100002", 0, true},
        {"a card out of range", "100002", 9999, true},
        {"not at the table", "100003", hand2.front(), false},
    };
    for (const auto& c : cases) {
        const size_t refused = All<event::Refused>().size();
        EXPECT_FALSE(t.Play(c.user, c.card)) << c.name;
        EXPECT_EQ(All<event::Refused>().size(), refused + (c.refusedEvent ? 1 : 0)) << c.name;
    }
    EXPECT_EQ(g.HandOf(1), hand1);
    EXPECT_EQ(g.HandOf(2), hand2);
    EXPECT_EQ(g.Middle().open, centre);
    EXPECT_EQ(t.ActiveSeat(), 2);
    EXPECT_TRUE(All<event::Played>().empty());
    // The stranger's case runs last and raises no event, so the latest refusal still belongs to
    // seat 2's player.
    EXPECT_EQ(All<event::Refused>().back().user, "100002");
}

TEST_F(TableTest, ALeaverIsHeldBehindARobotAndComesBack) {
    TableMachine& t = Started(TableConfig{});
    // Leaving during a game does not free the seat, unlike leaving during the countdown: a robot
    // sits in and the seat stays reserved under heldFor.
    t.Leave("100002");
    EXPECT_TRUE(t.SeatAt(2).robot);
    EXPECT_EQ(t.SeatAt(2).heldFor, "100002");
    EXPECT_EQ(t.HeldSeatOf("100002"), 2);
    EXPECT_EQ(t.RobotSeats(), (std::vector<int>{2}));
    ASSERT_EQ(All<event::RobotSeated>().size(), 1u);
    // The robot plays for the seat after its delay (1.5 s ± 0.5 s).
    clock.Advance(2000);
    ASSERT_EQ(All<event::Played>().size(), 1u);
    EXPECT_EQ(All<event::Played>()[0].outcome.seat, 2);
    PlayFirst();
    // Return gives back the seat number, or 0 when no seat is held for that user.
    EXPECT_EQ(t.Return("100003"), 0);
    EXPECT_EQ(t.Return("100002"), 2);
    EXPECT_FALSE(t.SeatAt(2).robot);
    EXPECT_EQ(t.SeatAt(2).user, "100002");
    EXPECT_TRUE(t.SeatAt(2).heldFor.empty());
    EXPECT_EQ(All<event::RobotLeft>().size(), 1u);
    EXPECT_TRUE(t.RobotSeats().empty());
    // Back in the seat: the robot no longer plays.
    clock.Advance(5000);
    // One play by the robot and one by seat 1. The 5 s exceed the robot's longest delay of 2 s, so
    // a robot move left pending would show up here.
    EXPECT_EQ(All<event::Played>().size(), 2u);
    PlayFirst();
}

TEST_F(TableTest, ALeaverStillAwayIsSettledAsIfPresent) {
    balances["100001"] = 10000;
    balances["100002"] = 10000;
    TableMachine& t = Started(TableConfig{});
    t.Leave("100001");
    // Ends the game with seat 2 as winner before any hand is scored, which is why the score below
    // is 0 although the stake is still paid.
    ASSERT_TRUE(t.FinishNow(2));
    const auto f = All<event::Finished>().at(0);
    ASSERT_EQ(f.settlement.lines.size(), 2u);
    // The loss is booked on the absent player's own id, not the robot's: 10000 - 1000 = 9000.
    EXPECT_EQ(f.settlement.lines[0].user, "100001");
    EXPECT_EQ(f.settlement.lines[0].after, 9000);
    EXPECT_EQ(f.score, 0);
    EXPECT_EQ(All<event::SeatFreed>().at(0).heldFor, "100001");
    EXPECT_TRUE(t.SeatAt(1).Free());
    clock.Advance(5000);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);  // not full: no countdown
}

TEST_F(TableTest, RobotOnlyGamesRunToTheEndKeepingEveryCard) {
    for (int seats : {2, 4}) {
        SCOPED_TRACE(seats);
        events.clear();
        TableConfig config;
        config.game.seats = seats;
        config.game.winningScore = 151;
        config.fastRobots = true;
        TableMachine& t = Make(config);
        int checked = 0;
        // Checks after each play that cards 1 to 52 each exist exactly once across the game. It
        // must be in place before the robots sit down, or early plays would go unchecked.
        onEvent = [&](const TableEvent& e) {
            if (!std::holds_alternative<event::Played>(e)) return;
            std::vector<int> all = t.Game()->AllCards();
            std::sort(all.begin(), all.end());
            std::vector<int> expected(52);
            std::iota(expected.begin(), expected.end(), 1);
            ASSERT_EQ(all, expected);
            ++checked;
        };
        ASSERT_TRUE(t.FillWithRobots());
        EXPECT_EQ(static_cast<int>(t.RobotSeats().size()), seats);
        // Fast robots wait no time, so advancing by 0 plays the whole game inside this one call.
        clock.Advance(0);
        ASSERT_EQ(All<event::Finished>().size(), 1u);
        // 48 cards are played per hand with two or four seats, so a remainder would mean a game
        // that stopped in the middle of a hand.
        EXPECT_EQ(checked % 48, 0);
        EXPECT_GE(checked, 48);
        const auto f = All<event::Finished>()[0];
        EXPECT_GE(f.score, 151);
        // One winner with two seats, a pair with four.
        EXPECT_EQ(f.winners.size(), static_cast<size_t>(seats / 2));
        // The handler holds references to `checked` and `t` of this pass, so it is removed before
        // either goes away.
        onEvent = nullptr;
        table.reset();
    }
}

TEST_F(TableTest, AJackOnAJackBreaksThePot) {
    TableConfig config;
    config.game.potTable = true;
    config.stake = 1000;
    balances["100001"] = 50;  // pays what it has into the pot
    balances["100002"] = 100000;
    TableMachine& t = Make(config);
    t.SetPot(5000);
    t.ScriptDeck(SweepDeck());
    t.Sit("100001", 1);
    t.Sit("100002", 2);
    t.Ready("100001", 1);
    t.Ready("100002", 2);
    const auto started = All<event::Started>().at(0);
    // Seat 1 adds its whole balance of 50 and seat 2 adds 100, on top of the 5000 already there:
    // 5150.
    EXPECT_EQ(started.pot, 5000 + 50 + 100);
    // The third play, seat 2's second, breaks the pot and ends the game at once, before the hand
    // is scored.
    for (int i = 0; i < 3; ++i) PlayFirst();
    EXPECT_FALSE(t.Running());
    const auto f = All<event::Finished>().at(0);
    EXPECT_TRUE(f.potBroken);
    EXPECT_EQ(f.breakers, (std::vector<int>{2}));
    EXPECT_EQ(f.score, 0);
    // The breaker gets the stake plus the entire pot, 6150, which leaves the pot at 0.
    EXPECT_EQ(f.settlement.wonEach, 1000 + 5150);
    EXPECT_EQ(t.Pot(), 0);
}

TEST_F(TableTest, ABreakStopsTheClockOncePerPlayer) {
    TableMachine& t = Started(TableConfig{});
    EXPECT_FALSE(t.SetBreak("100003", true));
    ASSERT_TRUE(t.SetBreak("100001", true));
    EXPECT_EQ(t.GameState(), kStateBreak);
    EXPECT_FALSE(t.SetBreak("100002", true));  // another break is on
    EXPECT_FALSE(t.Play("100002", t.Game()->HandOf(2).front()));
    clock.Advance(59999);
    EXPECT_TRUE(All<event::Played>().empty());
    // A break ends by itself after exactly 60 s, without a call from the player who took it.
    clock.Advance(1);
    EXPECT_EQ(All<event::Break>().back().on, false);
    EXPECT_EQ(t.PausedSeat(), 0);
    EXPECT_FALSE(t.SetBreak("100001", true));  // one per game
    // The allowance is counted per player, so seat 2 still has its own break, and may end it
    // early.
    ASSERT_TRUE(t.SetBreak("100002", true));
    ASSERT_TRUE(t.SetBreak("100002", false));
    EXPECT_EQ(All<event::Break>().back().user, "100002");
    PlayFirst();
}

TEST_F(TableTest, DuelDoublingIsAlwaysSettledWithAccept) {
    TableConfig config;
    config.duel = true;
    config.stake = 1000;
    balances["100001"] = 100000;
    balances["100002"] = 100000;
    TableMachine& t = Started(config);
    EXPECT_EQ(t.DoubleSeats(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(t.RequestDouble("100001"));  // not the sender's turn
    ASSERT_TRUE(t.RequestDouble("100002"));
    EXPECT_FALSE(t.RequestDouble("100002"));       // one pending
    EXPECT_FALSE(t.AnswerDouble("100002", true));  // not the requester
    EXPECT_FALSE(t.Play("100002", t.Game()->HandOf(2).front()));
    ASSERT_TRUE(t.AnswerDouble("100001", true));
    EXPECT_EQ(t.Multiplier(), 2);
    // Whoever had a doubling accepted cannot ask next; the right passes to the other side.
    EXPECT_EQ(t.DoubleSeats(), (std::vector<int>{1}));
    auto d = All<event::Doubling>();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].stakeAfter, 2000);
    EXPECT_EQ(d[1].kind, event::Doubling::Accept);
    EXPECT_EQ(d[1].rate, 4);
    PlayFirst();
    // Seat 1 asks now; no answer within 15 + 2 s settles it as a refusal: seat 1 wins.
    ASSERT_TRUE(t.RequestDouble("100001"));
    clock.Advance(16999);
    EXPECT_TRUE(t.Running());
    clock.Advance(1);
    EXPECT_FALSE(t.Running());
    // `d` is a copy from before this request, so it has to be read again to see the refusal.
    d = All<event::Doubling>();
    EXPECT_EQ(d.back().kind, event::Doubling::Cancel);
    const auto f = All<event::Finished>().at(0);
    EXPECT_EQ(f.winners, (std::vector<int>{1}));
    // The refused doubling does not count: the loser pays 1000 × 2 from the accepted one, not
    // 4000.
    EXPECT_EQ(f.settlement.lines[1].after, 100000 - 2000);
    EXPECT_EQ(f.settlement.lines[0].after, 100000 + 2000);
}

// A robot opponent answers by the table's switch; at the start of a game the sides are level, so
// "when leading" refuses.
TEST_F(TableTest, ARobotAnswersADoublingByTheSwitch) {
    const struct {
        RobotDoubling rule;
        bool accepts;
    } cases[] = {{RobotDoubling::WhenLeading, false},
                 {RobotDoubling::Always, true},
                 {RobotDoubling::Never, false}};
    for (const auto& c : cases) {
        events.clear();
        TableConfig config;
        config.duel = true;
        config.robotDoubling = c.rule;
        balances["100002"] = 100000;
        TableMachine& t = Make(config);
        // The human takes seat 2 because that seat moves first, and a doubling can be requested
        // only on one's own turn.
        ASSERT_TRUE(t.Sit("100002", 2));
        ASSERT_TRUE(t.FillWithRobots());
        // Robots need no Ready call, so this single one starts the game.
        ASSERT_TRUE(t.Ready("100002", 2));
        ASSERT_TRUE(t.Running());
        ASSERT_TRUE(t.RequestDouble("100002"));
        clock.Advance(config.robotDelayMs);
        const auto d = All<event::Doubling>();
        // One event for the request and one for the robot's answer.
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[1].kind == event::Doubling::Accept, c.accepts) << static_cast<int>(c.rule);
        EXPECT_EQ(t.Multiplier(), c.accepts ? 2 : 1);
    }
}

// The first dealer is seat 1 unless the seed picks it.
TEST_F(TableTest, TheFirstDealerIsSeatOneOrPickedByTheSeed) {
    std::set<int> dealers;
    for (bool bySeed : {false, true}) {
        dealers.clear();
        for (int game = 0; game < 12; ++game) {
            TableConfig config;
            config.game.seats = 4;
            config.firstDealerBySeed = bySeed;
            // Every game gets a new table, but they all draw from the fixture's one random source,
            // so the picks can differ between games yet repeat from run to run.
            TableMachine& t = Make(config);
            for (int seat = 1; seat <= 4; ++seat)
                ASSERT_TRUE(t.Sit(std::to_string(100001 + seat), seat));
            for (int seat = 1; seat <= 4; ++seat) t.Ready(std::to_string(100001 + seat), seat);
            ASSERT_TRUE(t.Running());
            // A set keeps distinct seats, so its size tells whether the dealer ever changed in 12
            // games.
            dealers.insert(t.Game()->SnapshotFor(1, true, true).dealer);
        }
        if (bySeed)
            EXPECT_GT(dealers.size(), 1u);
        else
            EXPECT_EQ(dealers, std::set<int>{1});
    }
}

TEST(Settlement, NeverBelowZeroAndExactAtTheTopOfTheRange) {
    const std::int64_t big = INT64_MAX - 10;
    // Each winner gets 1,000,000,000,000 × 32 plus half the broken pot. 7 / 2 rounds down to 3,
    // and the odd unit is not kept: potLeft is 0.
    const Settlement s =
        Settle(1'000'000'000'000, 32, 7, true,
               {{1, "a", true, big}, {2, "b", false, 5}, {3, "c", true, 0}, {4, "d", false, -3}});
    EXPECT_EQ(s.lines[0].after, INT64_MAX);  // saturates, never wraps
    EXPECT_EQ(s.lines[1].after, 0);
    EXPECT_EQ(s.lines[2].after, 32'000'000'000'000 + 3);
    // A balance that is already negative is raised to 0 rather than lowered further.
    EXPECT_EQ(s.lines[3].after, 0);
    EXPECT_EQ(s.potLeft, 0);
    EXPECT_EQ(s.wonEach, 32'000'000'000'003);
    // With the pot unbroken it stays at 7 and the winner receives the stake alone. The loser's
    // balance equals the stake, so it lands on exactly 0.
    const Settlement kept = Settle(10, 1, 7, false, {{1, "a", true, 0}, {2, "b", false, 10}});
    EXPECT_EQ(kept.potLeft, 7);
    EXPECT_EQ(kept.lines[0].after, 10);
    EXPECT_EQ(kept.lines[1].after, 0);
}

}  // namespace
}  // namespace kolvar::server::table
