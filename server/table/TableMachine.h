#pragma once
// One table's life: waiting, the countdown and ready marks, the start with its pot share, the
// dealer and judge at play, robots and the time-out plays that keep it moving, a leaver's seat
// held behind a robot, breaks, duel doubling, the end with its settlement and the restart.
// Driven by the server clock and the calls below; it knows no sockets and reports everything it
// decides as events, which the zone turns into variables and pushes.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/ServerClock.h"
#include "server/table/CardGame.h"
#include "server/table/Settlement.h"

namespace kolvar::server {
class Random;
}

namespace kolvar::server::table {

// When a robot accepts a doubling.
enum class RobotDoubling { WhenLeading, Always, Never };

struct TableConfig {
    GameRules game;
    std::int64_t stake = 1000;
    int timerSeconds = 15;  // per move; 0 none
    bool duel = false;
    bool handsOpenToSpectators = false;  // "cb3"
    bool firstDealerBySeed = false;

    int countdownSeconds = 10;
    std::int64_t readyGraceMs = 3000;  // after the countdown, the start comes anyway
    std::int64_t restartMs = 5000;
    std::int64_t timeoutGraceMs = 3000;  // added to the table's timer before the server plays
    std::int64_t noTimerTimeoutMs = 120000;
    int takeOverAfter = 4;
    std::int64_t takeOverDelayMs = 2000;
    std::int64_t robotDelayMs = 1500;
    std::int64_t robotJitterMs = 500;
    bool fastRobots = false;
    std::int64_t breakMs = 60000;
    int potPercent = 10;
    int doublingSeconds = 15;
    std::int64_t doublingGraceMs = 2000;
    int maxMultiplier = 32;
    RobotDoubling robotDoubling = RobotDoubling::WhenLeading;
};

enum class Phase { Waiting, Countdown, Playing, Finished };

// "GameState" values.
inline constexpr int kStateWaiting = 0;
inline constexpr int kStateBreak = 1;
inline constexpr int kStatePlaying = 2;
inline constexpr int kStateFinished = 3;
inline constexpr int kStateStarted = 6;

struct Seat {
    std::string user;  // "" free
    bool robot = false;
    bool standIn = false;  // a robot holding the seat for `heldFor`
    std::string heldFor;
    bool ready = false;
    int timeOuts = 0;  // server plays in a row
    bool takenOver = false;
    bool breakUsed = false;
    bool Free() const { return user.empty(); }
};

namespace event {
struct Countdown {
    int seconds = 0;  // 0 = waiting
};
struct Ready {
    int seat = 0;  // 0 clears every mark
};
struct SeatsChanged {};
struct State {
    int gameState = 0;
};
struct Started {
    std::vector<std::pair<std::string, std::int64_t>> potShares;  // user, chips paid in
    std::int64_t pot = 0;
};
struct FirstCards {};  // "$SFC" with "FRS" true to everyone at the table
struct LaterDeal {};   // "$SMC" to everyone at the table
struct Played {
    PlayOutcome outcome;
};
struct Refused {
    std::string user;
    int seat = 0;
};
struct MiddleCards {
    std::vector<int> seats;
    std::array<int, 3> cards{};
};
struct LastCardWinner {
    int seat = 0;
};
struct Finished {
    std::vector<int> winners;  // seats
    int score = 0;
    bool potBroken = false;
    std::vector<int> breakers;
    std::int64_t multiplier = 1;
    Settlement settlement;
};
struct RobotSeated {
    int seat = 0;
    std::string name;
};
struct RobotLeft {
    int seat = 0;
    std::string name;
};
struct SeatFreed {
    int seat = 0;
    std::string heldFor;
};
struct Break {
    bool on = false;
    std::string user;
    int seconds = 0;
};
struct Doubling {
    enum Kind { Request, Accept, Cancel } kind = Request;
    int requester = 0;
    int accepter = 0;
    std::int64_t stakeAfter = 0;  // "tb": stake × 2m
    int seconds = 0;              // "dwt"
    std::int64_t rate = 2;        // "dr": 2m
};
}  // namespace event

using TableEvent =
    std::variant<event::Countdown, event::Ready, event::SeatsChanged, event::State, event::Started,
                 event::FirstCards, event::LaterDeal, event::Played, event::Refused,
                 event::MiddleCards, event::LastCardWinner, event::Finished, event::RobotSeated,
                 event::RobotLeft, event::SeatFreed, event::Break, event::Doubling>;

class TableMachine {
public:
    struct Hooks {
        std::function<void(const TableEvent&)> onEvent;
        // A fresh robot user name for a seat the table fills.
        std::function<std::string()> newRobot;
        // Chips of a user (robots' are display values).
        std::function<std::int64_t(const std::string&)> balanceOf;
    };

    TableMachine(TableConfig config, ServerClock& clock, Random& random, Hooks hooks);
    ~TableMachine();
    TableMachine(const TableMachine&) = delete;
    TableMachine& operator=(const TableMachine&) = delete;

    const TableConfig& Config() const { return config_; }
    TableConfig& MutableConfig() { return config_; }
    Phase CurrentPhase() const { return phase_; }
    int GameState() const { return gameState_; }
    bool Running() const { return phase_ == Phase::Playing; }
    int SeatCount() const { return config_.game.seats; }
    const Seat& SeatAt(int seat) const { return seats_.at(seat - 1); }
    int SeatOf(const std::string& user) const;  // 0 when not seated
    int HeldSeatOf(const std::string& user) const;
    bool Full() const;
    bool AnyHuman() const;
    std::vector<int> RobotSeats() const;
    const CardGame* Game() const { return game_.get(); }
    std::int64_t Pot() const { return pot_; }
    void SetPot(std::int64_t pot) { pot_ = pot < 0 ? 0 : pot; }
    std::int64_t Multiplier() const { return multiplier_; }
    std::vector<int> DoubleSeats() const;  // "sdb"
    bool DoublingPending() const { return doubleRequester_ != 0; }
    int PausedSeat() const { return pausedSeat_; }
    int ActiveSeat() const { return game_ && game_->HandRunning() ? game_->Active() : 0; }
    // The countdown's remaining whole seconds (0 outside it), for a newcomer's "$SGT".
    int CountdownLeft() const;

    // Seating; false when refused (seat taken or held, a game runs, bad seat).
    bool Sit(const std::string& user, int seat, bool robot = false);
    // Leaving or a lost socket: frees the seat, or during a game seats a robot and holds it.
    void Leave(const std::string& user);
    // Back to a held seat: the robot goes. 0 when nothing was held for the user.
    int Return(const std::string& user);
    // Robots for every free seat ("$SWR"); false when a game runs.
    bool FillWithRobots();

    bool Ready(const std::string& user, int seat);
    bool Play(const std::string& user, int card);
    bool SetBreak(const std::string& user, bool on);
    bool RequestDouble(const std::string& user);
    bool AnswerDouble(const std::string& user, bool accept);

    // Control: the next hands' decks (validated), the robots' next card, finishing at once.
    bool ScriptDeck(Deck deck);
    size_t ScriptedDecks() const { return scripted_.size(); }
    bool SetRobotNextCard(int seat, int card);
    bool FinishNow(int winningSide);
    // Cancels every timer (the table is going away).
    void Shutdown();

private:
    void Emit(TableEvent e);
    void SetState(int state);
    void StartCountdown();
    void Start();
    Deck NextDeck();
    void DoPlay(int seat, int card, bool serverPlay);
    void ArmTurn();
    void CancelTurn();
    void TurnDue(int seat);
    void Finish(int winningSide, bool forfeit);
    void EndBreak();
    void SettleDouble(bool accept);
    std::vector<int> SideSeats(int side) const;
    void CancelTimer(std::optional<ServerClock::TimerId>& timer);

    TableConfig config_;
    ServerClock& clock_;
    Random& random_;
    Hooks hooks_;
    std::vector<Seat> seats_;
    Phase phase_ = Phase::Waiting;
    int gameState_ = kStateWaiting;
    std::unique_ptr<CardGame> game_;
    std::deque<Deck> scripted_;
    std::vector<int> robotNext_;  // per seat, 0 none
    std::int64_t pot_ = 0;
    std::int64_t multiplier_ = 1;
    int lastAccepter_ = 0;
    int doubleRequester_ = 0;
    int pausedSeat_ = 0;
    bool anyPlay_ = false;
    std::int64_t countdownEndsMs_ = 0;
    std::optional<ServerClock::TimerId> phaseTimer_;
    std::optional<ServerClock::TimerId> turnTimer_;
    std::optional<ServerClock::TimerId> breakTimer_;
    std::optional<ServerClock::TimerId> doubleTimer_;
    // Timer callbacks check it, so a table destroyed with timers pending is never touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kolvar::server::table
