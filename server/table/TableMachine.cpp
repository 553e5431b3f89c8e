/*
 * Drives one table round a loop of phases, from waiting through countdown and play to finished and
 * back, with player calls and clock timers feeding the same private steps. Filling the last seat
 * leads to StartCountdown and Start. From there ArmTurn schedules the active seat, and either Play
 * or TurnDue reaches DoPlay, which arms the next turn or calls Finish. A break or a pending
 * doubling suspends that cycle by cancelling the turn timer, and EndBreak or SettleDouble resumes
 * it or ends the game. Seats count from 1 in calls and events, so vectors are indexed with seat -
 * 1 and 0 means no seat.
 */
#include "server/table/TableMachine.h"

#include <algorithm>

#include "server/Random.h"

namespace kolvar::server::table {

TableMachine::TableMachine(TableConfig config, ServerClock& clock, Random& random, Hooks hooks)
    : config_(std::move(config)), clock_(clock), random_(random), hooks_(std::move(hooks)) {
    // The seat count is corrected before the vectors are sized, because SeatCount() reads the
    // config while seats_ and robotNext_ are indexed by it. A config asking for 3 seats gets 2.
    if (config_.game.seats != 2 && config_.game.seats != 4) config_.game.seats = 2;
    seats_.resize(config_.game.seats);
    robotNext_.assign(config_.game.seats, 0);
}

TableMachine::~TableMachine() {
    Shutdown();
}

// The flag goes down first, so a callback that still runs returns at once. It stays down: timers
// scheduled after this call do nothing when they fire. A second call, as from the destructor,
// finds no timers left to cancel.
void TableMachine::Shutdown() {
    *alive_ = false;
    CancelTimer(phaseTimer_);
    CancelTimer(turnTimer_);
    CancelTimer(breakTimer_);
    CancelTimer(doubleTimer_);
}

// The id is forgotten along with the timer, so cancelling twice is harmless. Callbacks reset their
// own id on firing for the same reason: an id that has fired must not be cancelled later.
void TableMachine::CancelTimer(std::optional<ServerClock::TimerId>& timer) {
    if (timer) clock_.Cancel(*timer);
    timer.reset();
}

void TableMachine::Emit(TableEvent e) {
    if (hooks_.onEvent) hooks_.onEvent(e);
}

// Reports changes only, and stores the new value before emitting, so a handler that asks
// GameState() already sees it.
void TableMachine::SetState(int state) {
    if (gameState_ == state) return;
    gameState_ = state;
    Emit(event::State{state});
}

int TableMachine::SeatOf(const std::string& user) const {
    // A free seat has an empty user, so without this check an empty name would match the first
    // free seat.
    if (user.empty()) return 0;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].user == user) return static_cast<int>(i) + 1;
    return 0;
}

int TableMachine::HeldSeatOf(const std::string& user) const {
    if (user.empty()) return 0;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].heldFor == user) return static_cast<int>(i) + 1;
    return 0;
}

bool TableMachine::Full() const {
    return std::none_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.Free(); });
}

// A leaver whose seat is held counts as human, although a robot is sitting there.
bool TableMachine::AnyHuman() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat& s) { return (!s.Free() && !s.robot) || !s.heldFor.empty(); });
}

std::vector<int> TableMachine::RobotSeats() const {
    std::vector<int> out;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].robot) out.push_back(static_cast<int>(i) + 1);
    return out;
}

std::vector<int> TableMachine::SideSeats(int side) const {
    std::vector<int> out;
    for (int s = 1; s <= SeatCount(); ++s)
        if (SideOf(s) == side) out.push_back(s);
    return out;
}

std::vector<int> TableMachine::DoubleSeats() const {
    if (!config_.duel || !Running()) return {};
    // Once a doubling has been accepted, only the seat that accepted last may ask for the next
    // one. Before that, either seat may.
    if (lastAccepter_) return {lastAccepter_};
    return {1, 2};
}

int TableMachine::CountdownLeft() const {
    if (phase_ != Phase::Countdown) return 0;
    const std::int64_t left = countdownEndsMs_ - clock_.NowMs();
    // Rounds up, so the last second shows 1 until it is over: 9001 ms left gives 10, 1 ms gives 1.
    // The ready grace is not part of countdownEndsMs_, so during it the result is 0.
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

bool TableMachine::Sit(const std::string& user, int seat, bool robot) {
    if (Running() || user.empty() || seat < 1 || seat > SeatCount()) return false;
    if (SeatOf(user)) return false;
    Seat& s = seats_[seat - 1];
    if (!s.Free() || !s.heldFor.empty()) return false;
    s = Seat{};
    s.user = user;
    s.robot = robot;
    Emit(event::SeatsChanged{});
    if (phase_ == Phase::Finished) return true;  // the restart looks at the seats
    if (Full()) {
        StartCountdown();
    } else {
        Emit(event::Countdown{0});
    }
    return true;
}

// True means the request was valid, not that a robot was added: a full table also returns true.
// Outside Waiting no countdown is begun, since either one is already running or the restart timer
// will look at the seats.
bool TableMachine::FillWithRobots() {
    if (Running() || !hooks_.newRobot) return false;
    bool any = false;
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        if (!s.Free() || !s.heldFor.empty()) continue;
        s = Seat{};
        s.user = hooks_.newRobot();
        s.robot = true;
        any = true;
        Emit(event::RobotSeated{static_cast<int>(i) + 1, s.user});
    }
    if (any) Emit(event::SeatsChanged{});
    if (Full() && phase_ == Phase::Waiting) StartCountdown();
    return true;
}

void TableMachine::Leave(const std::string& user) {
    const int seat = SeatOf(user);
    if (!seat) return;
    Seat& s = seats_[seat - 1];
    if (Running() && !s.robot) {
        // A robot plays the seat for the rest of the game; the seat waits for the leaver.
        s.heldFor = user;
        s.user = hooks_.newRobot ? hooks_.newRobot() : user + "_R";
        s.robot = true;
        s.standIn = true;
        s.timeOuts = 0;
        s.takenOver = false;
        Emit(event::RobotSeated{seat, s.user});
        Emit(event::SeatsChanged{});
        // The robot is already seated here, so the turn that EndBreak arms gets a robot's delay.
        if (pausedSeat_ == seat) EndBreak();
        if (doubleRequester_ && doubleRequester_ != seat) {
            // The leaver was the one asked to answer, so leaving counts as a refusal: the game
            // ends for the requester's side and Finish frees the seat just held. When the
            // requester leaves instead, the request stays open until its answer or timer.
            SettleDouble(false);
        } else if (ActiveSeat() == seat) {
            ArmTurn();
        }
        return;
    }
    const bool wasRobot = s.robot;
    // Copied before the seat is wiped, because the event below still needs the name.
    const std::string name = s.user;
    s = Seat{};
    if (wasRobot) Emit(event::RobotLeft{seat, name});
    Emit(event::SeatsChanged{});
    if (Running()) {
        // A robot seated by "$SWR" left: another robot keeps the seat alive.
        if (hooks_.newRobot) {
            s.user = hooks_.newRobot();
            s.robot = true;
            Emit(event::RobotSeated{seat, s.user});
            Emit(event::SeatsChanged{});
            if (ActiveSeat() == seat) ArmTurn();
        }
        return;
    }
    // Only a countdown is called off. In Finished the same phaseTimer_ carries the restart and has
    // to keep running.
    if (phase_ == Phase::Countdown) {
        CancelTimer(phaseTimer_);
        phase_ = Phase::Waiting;
        Emit(event::Countdown{0});
    }
}

int TableMachine::Return(const std::string& user) {
    const int seat = HeldSeatOf(user);
    if (!seat) return 0;
    Seat& s = seats_[seat - 1];
    const std::string robot = s.user;
    // The used break survives the absence, so leaving and returning does not earn a second one in
    // the same game. Time-outs and the take-over mark start afresh.
    const bool breakUsed = s.breakUsed;
    s = Seat{};
    s.user = user;
    s.breakUsed = breakUsed;
    if (!robot.empty()) Emit(event::RobotLeft{seat, robot});
    Emit(event::SeatsChanged{});
    // Replaces the robot's short delay with the full time a human gets for the move.
    if (Running() && ActiveSeat() == seat && !DoublingPending() && !pausedSeat_) ArmTurn();
    return seat;
}

void TableMachine::StartCountdown() {
    CancelTimer(phaseTimer_);
    // Robots count as ready from the start, so the check in Ready() waits for the humans alone.
    // Marks that humans set before the countdown are dropped here.
    for (Seat& s : seats_) s.ready = s.robot;
    // With robots alone there is nobody to wait for, so the game starts within this call and the
    // Countdown phase is skipped.
    if (!AnyHuman()) {
        Start();
        return;
    }
    phase_ = Phase::Countdown;
    SetState(kStateWaiting);
    const std::int64_t countdownMs = static_cast<std::int64_t>(config_.countdownSeconds) * 1000;
    countdownEndsMs_ = clock_.NowMs() + countdownMs;
    Emit(event::Countdown{config_.countdownSeconds});
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].robot) Emit(event::Ready{static_cast<int>(i) + 1});
    std::weak_ptr<bool> alive = alive_;
    // The start comes after the announced countdown plus the grace: 10 s and 3000 ms make 13000
    // ms. If everyone is ready sooner, Start() cancels this timer.
    phaseTimer_ = clock_.Schedule(countdownMs + config_.readyGraceMs, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        phaseTimer_.reset();
        if (phase_ == Phase::Countdown) Start();
    });
}

bool TableMachine::Ready(const std::string& user, int seat) {
    if (Running() || seat < 1 || seat > SeatCount() || SeatOf(user) != seat) return false;
    Seat& s = seats_[seat - 1];
    if (s.robot) return false;
    s.ready = true;
    Emit(event::Ready{seat});
    if (phase_ == Phase::Countdown &&
        std::all_of(seats_.begin(), seats_.end(), [](const Seat& x) { return x.ready; }))
        Start();
    return true;
}

// Scripted decks are used up in the order they were added, one per hand, before any shuffled deck
// is dealt.
Deck TableMachine::NextDeck() {
    if (!scripted_.empty()) {
        Deck d = std::move(scripted_.front());
        scripted_.pop_front();
        return d;
    }
    return ShuffledDeck(random_);
}

bool TableMachine::ScriptDeck(Deck deck) {
    if (!IsFullDeck(deck)) return false;
    scripted_.push_back(std::move(deck));
    return true;
}

// Holds one card per seat, and a later call overwrites it. It applies to the seat's next play
// only: DoPlay clears it even when the card was not in the hand and another was played.
bool TableMachine::SetRobotNextCard(int seat, int card) {
    if (seat < 1 || seat > SeatCount() || !IsCard(card)) return false;
    robotNext_[seat - 1] = card;
    return true;
}

void TableMachine::Start() {
    CancelTimer(phaseTimer_);
    phase_ = Phase::Playing;
    multiplier_ = 1;
    lastAccepter_ = 0;
    doubleRequester_ = 0;
    pausedSeat_ = 0;
    anyPlay_ = false;
    for (Seat& s : seats_) {
        s.ready = false;
        s.timeOuts = 0;
        s.takenOver = false;
        s.breakUsed = false;
    }
    Emit(event::Ready{0});
    event::Started started;
    if (config_.game.potTable) {
        // With a stake of 1000 and 10 percent the share is 100. A user with 60 chips pays 60, and
        // one with a negative balance pays 0. Robots pay nothing.
        const std::int64_t share = SaturatingMul(config_.stake, config_.potPercent) / 100;
        for (const Seat& s : seats_) {
            if (s.Free() || s.robot) continue;
            const std::int64_t balance = hooks_.balanceOf ? hooks_.balanceOf(s.user) : 0;
            const std::int64_t paid = std::clamp<std::int64_t>(balance, 0, share);
            // Adds to whatever the previous game left, since Finish stores the unpaid rest in
            // pot_. Balances are only read here; the amounts paid go out in the Started event.
            pot_ = SaturatingAdd(pot_, paid);
            started.potShares.emplace_back(s.user, paid);
        }
    }
    started.pot = pot_;
    SetState(kStateStarted);
    Emit(started);
    int dealer = 1;
    if (config_.firstDealerBySeed) dealer = 1 + static_cast<int>(random_.Below(SeatCount()));
    game_ = std::make_unique<CardGame>(config_.game, dealer);
    game_->StartHand(NextDeck());
    Emit(event::FirstCards{});
    ArmTurn();
}

bool TableMachine::Play(const std::string& user, int card) {
    const int seat = SeatOf(user);
    // The seat is tested first because the next test indexes seats_ with seat - 1. Someone not
    // seated gets false without a Refused event.
    const bool allowed = seat && Running() && !seats_[seat - 1].robot && !pausedSeat_ &&
                         !DoublingPending() && game_ &&
                         game_->Check(seat, card) == PlayRefusal::None;
    if (!allowed) {
        if (seat) Emit(event::Refused{user, seat});
        return false;
    }
    // Makes timeOuts count consecutive misses. An existing take-over is not lifted by playing; it
    // lasts until the next hand.
    seats_[seat - 1].timeOuts = 0;
    DoPlay(seat, card, false);
    return true;
}

// The common end of human, robot and time-out plays. It does not check the card, so callers must
// pass one that may be played.
void TableMachine::DoPlay(int seat, int card, bool serverPlay) {
    (void)serverPlay;
    CancelTurn();
    robotNext_[seat - 1] = 0;
    // The first card of the game moves the state from started to playing. EndBreak reads anyPlay_
    // to know which of the two to restore.
    if (!anyPlay_) {
        anyPlay_ = true;
        SetState(kStatePlaying);
    }
    const PlayOutcome out = game_->Play(seat, card);
    Emit(event::Played{out});
    if (out.revealMiddle && config_.game.middleCardsTo != MiddleCardsTo::Nobody && !out.potBroken) {
        event::MiddleCards mc;
        mc.cards = game_->HiddenCards();
        if (config_.game.middleCardsTo == MiddleCardsTo::Everyone) {
            for (int s = 1; s <= SeatCount(); ++s) mc.seats.push_back(s);
        } else {
            mc.seats = SideSeats(SideOf(seat));
        }
        Emit(mc);
    }
    if (out.handEnded && config_.game.lastCardMessage && out.sweepSeat)
        Emit(event::LastCardWinner{out.sweepSeat});
    if (out.gameEnded) {
        Finish(game_->Winner(), false);
        return;
    }
    if (out.laterDeal) Emit(event::LaterDeal{});
    if (out.handEnded) {
        for (Seat& s : seats_) {
            s.timeOuts = 0;
            s.takenOver = false;
        }
        game_->StartHand(NextDeck());
        Emit(event::FirstCards{});
    }
    ArmTurn();
}

void TableMachine::CancelTurn() {
    CancelTimer(turnTimer_);
}

// Cancels before scheduling, so at most one turn timer exists. It does nothing while a break or
// doubling is open, so those flags must be cleared before calling it to resume play.
void TableMachine::ArmTurn() {
    CancelTurn();
    if (!Running() || !game_ || !game_->HandRunning() || pausedSeat_ || DoublingPending()) return;
    const int seat = game_->Active();
    const Seat& s = seats_[seat - 1];
    std::int64_t delay = 0;
    if (s.robot) {
        // A fast robot on the real clock still waits 1 ms, so that the loop serves the sockets
        // between plays instead of running a robot-only game in one go.
        if (config_.fastRobots && !clock_.Manual()) delay = 1;
        if (!config_.fastRobots) {
            // Spreads the delay evenly around robotDelayMs: 1500 with a jitter of 500 gives 1000
            // plus 0 to 1000, so 1000 to 2000 ms.
            const std::int64_t jitter = config_.robotJitterMs;
            delay = config_.robotDelayMs - jitter +
                    static_cast<std::int64_t>(
                        random_.Below(static_cast<std::uint64_t>(2 * jitter + 1)));
        }
    } else if (s.takenOver) {
        delay = config_.takeOverDelayMs;
    } else {
        // A 15 s timer with 3000 ms grace fires after 18000 ms. A table without a timer still
        // plays for an idle player, after noTimerTimeoutMs.
        delay = config_.timerSeconds > 0 ? static_cast<std::int64_t>(config_.timerSeconds) * 1000 +
                                               config_.timeoutGraceMs
                                         : config_.noTimerTimeoutMs;
    }
    std::weak_ptr<bool> alive = alive_;
    turnTimer_ = clock_.Schedule(delay, [this, alive, seat] {
        if (alive.expired() || !*alive.lock()) return;
        turnTimer_.reset();
        TurnDue(seat);
    });
}

void TableMachine::TurnDue(int seat) {
    if (!Running() || !game_ || !game_->HandRunning() || game_->Active() != seat) return;
    Seat& s = seats_[seat - 1];
    const auto& hand = game_->HandOf(seat);
    if (hand.empty()) return;
    // A player who runs out of time plays the first card of the hand; only robots choose.
    int card = hand.front();
    if (s.robot) {
        const int scripted = robotNext_[seat - 1];
        card = scripted && std::find(hand.begin(), hand.end(), scripted) != hand.end()
                   ? scripted
                   : RobotChoice(hand, game_->Middle());
    } else if (!s.takenOver && ++s.timeOuts >= config_.takeOverAfter) {
        // With takeOverAfter at 4, the fourth miss in a row sets this, and the seat's later turns
        // wait takeOverDelayMs instead of the full timer.
        s.takenOver = true;
    }
    DoPlay(seat, card, true);
}

bool TableMachine::SetBreak(const std::string& user, bool on) {
    const int seat = SeatOf(user);
    if (!seat || seats_[seat - 1].robot || !Running()) return false;
    Seat& s = seats_[seat - 1];
    if (!on) {
        if (pausedSeat_ != seat) return false;
        EndBreak();
        return true;
    }
    // Each seat gets one break per game, and one break runs at a time. Any seated human may take
    // it, not just the one to move.
    if (s.breakUsed || pausedSeat_ || DoublingPending()) return false;
    s.breakUsed = true;
    pausedSeat_ = seat;
    CancelTurn();
    SetState(kStateBreak);
    Emit(event::SeatsChanged{});
    const int seconds = static_cast<int>(config_.breakMs / 1000);
    Emit(event::Break{true, user, seconds});
    std::weak_ptr<bool> alive = alive_;
    breakTimer_ = clock_.Schedule(config_.breakMs, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        breakTimer_.reset();
        EndBreak();
    });
    return true;
}

void TableMachine::EndBreak() {
    if (!pausedSeat_) return;
    CancelTimer(breakTimer_);
    const Seat& s = seats_[pausedSeat_ - 1];
    const std::string user = s.standIn ? s.heldFor : s.user;
    // Cleared before ArmTurn, which refuses to schedule while a seat is paused. The active seat
    // then gets its full time again, not the remainder.
    pausedSeat_ = 0;
    SetState(anyPlay_ ? kStatePlaying : kStateStarted);
    Emit(event::SeatsChanged{});
    Emit(event::Break{false, user, 0});
    ArmTurn();
}

bool TableMachine::RequestDouble(const std::string& user) {
    const int seat = SeatOf(user);
    if (!config_.duel || !seat || seats_[seat - 1].robot || !Running() || !game_ ||
        !game_->HandRunning() || game_->Active() != seat || DoublingPending() || pausedSeat_)
        return false;
    const auto sdb = DoubleSeats();
    if (std::find(sdb.begin(), sdb.end(), seat) == sdb.end()) return false;
    // With a maximum of 32, a request at 16 passes and one at 32 is refused.
    if (multiplier_ * 2 > config_.maxMultiplier) return false;
    CancelTurn();
    doubleRequester_ = seat;
    event::Doubling d;
    d.kind = event::Doubling::Request;
    d.requester = seat;
    d.stakeAfter = SaturatingMul(config_.stake, 2 * multiplier_);
    d.seconds = config_.doublingSeconds;
    d.rate = 2 * multiplier_;
    Emit(d);
    // Steps to the next seat and wraps round: 1 gives 2, and in a duel 2 gives 1.
    const int other = seat % SeatCount() + 1;
    std::weak_ptr<bool> alive = alive_;
    if (seats_[other - 1].robot) {
        const int side = SideOf(other);
        const int mine = game_->Total(side) + game_->SideScoreNow(side);
        const int theirs = game_->Total(3 - side) + game_->SideScoreNow(3 - side);
        // The answer is fixed from the scores at the moment of the request, and the timer only
        // delivers it later. When leading is required, a tie refuses.
        const bool accept = config_.robotDoubling == RobotDoubling::Always ||
                            (config_.robotDoubling == RobotDoubling::WhenLeading && mine > theirs);
        const std::int64_t delay = config_.fastRobots ? 0 : config_.robotDelayMs;
        doubleTimer_ = clock_.Schedule(delay, [this, alive, accept] {
            if (alive.expired() || !*alive.lock()) return;
            doubleTimer_.reset();
            SettleDouble(accept);
        });
    } else {
        const std::int64_t wait =
            static_cast<std::int64_t>(config_.doublingSeconds) * 1000 + config_.doublingGraceMs;
        // Silence counts as a refusal: 15 s plus 2000 ms grace ends the game after 17000 ms.
        doubleTimer_ = clock_.Schedule(wait, [this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            doubleTimer_.reset();
            SettleDouble(false);
        });
    }
    return true;
}

bool TableMachine::AnswerDouble(const std::string& user, bool accept) {
    const int seat = SeatOf(user);
    if (!seat || !DoublingPending() || seat == doubleRequester_ || seats_[seat - 1].robot)
        return false;
    SettleDouble(accept);
    return true;
}

// An accepted doubling resumes the requester's turn with fresh time. A refusal ends the game as a
// forfeit won by the requester, at the multiplier in force before the request.
void TableMachine::SettleDouble(bool accept) {
    if (!DoublingPending()) return;
    CancelTimer(doubleTimer_);
    const int requester = doubleRequester_;
    // Cleared early because ArmTurn does nothing while a doubling is pending.
    doubleRequester_ = 0;
    event::Doubling d;
    d.requester = requester;
    if (accept) {
        multiplier_ *= 2;
        lastAccepter_ = requester % SeatCount() + 1;
        d.kind = event::Doubling::Accept;
        d.accepter = lastAccepter_;
        d.rate = 2 * multiplier_;
        Emit(d);
        ArmTurn();
        return;
    }
    d.kind = event::Doubling::Cancel;
    d.rate = 2 * multiplier_;
    Emit(d);
    Finish(SideOf(requester), true);
}

bool TableMachine::FinishNow(int winningSide) {
    if (!Running() || (winningSide != 1 && winningSide != 2)) return false;
    Finish(winningSide, true);
    return true;
}

// Common end for a played-out game, a refused doubling and FinishNow. A forfeit reports a score of
// 0 but is still settled with the current multiplier and pot.
void TableMachine::Finish(int winningSide, bool forfeit) {
    CancelTurn();
    CancelTimer(breakTimer_);
    CancelTimer(doubleTimer_);
    pausedSeat_ = 0;
    doubleRequester_ = 0;
    event::Finished f;
    f.winners = SideSeats(winningSide);
    f.potBroken = game_ && game_->PotBroken();
    if (f.potBroken) f.breakers = game_->PotBreakers();
    f.score = (forfeit || f.potBroken || !game_) ? 0 : game_->Total(winningSide);
    f.multiplier = multiplier_;
    std::vector<SettlementParty> parties;
    for (int s = 1; s <= SeatCount(); ++s) {
        const Seat& seat = seats_[s - 1];
        // A leaver still away is settled as if present.
        const std::string who = seat.standIn ? seat.heldFor : seat.user;
        if (who.empty()) continue;
        const std::int64_t balance = hooks_.balanceOf ? hooks_.balanceOf(who) : 0;
        parties.push_back({s, who, SideOf(s) == winningSide, balance});
    }
    f.settlement = Settle(config_.stake, multiplier_, pot_, f.potBroken, parties);
    pot_ = f.settlement.potLeft;
    phase_ = Phase::Finished;
    Emit(f);
    SetState(kStateFinished);
    // Stand-in robots go and the seats they held are freed.
    bool changed = false;
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        if (!s.standIn) continue;
        const int seat = static_cast<int>(i) + 1;
        // Both events go out before the wipe, because they carry the names stored in the seat.
        // Robots that hold no seat for a leaver stay for the next game.
        Emit(event::RobotLeft{seat, s.user});
        Emit(event::SeatFreed{seat, s.heldFor});
        s = Seat{};
        changed = true;
    }
    if (changed) Emit(event::SeatsChanged{});
    std::weak_ptr<bool> alive = alive_;
    phaseTimer_ = clock_.Schedule(config_.restartMs, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        phaseTimer_.reset();
        if (phase_ != Phase::Finished) return;
        // Back to Waiting before the seats are checked, so that on a table with a gap the Sit or
        // FillWithRobots call that fills it starts the countdown.
        phase_ = Phase::Waiting;
        if (Full())
            StartCountdown();
        else
            Emit(event::Countdown{0});
    });
}

}  // namespace kolvar::server::table
