/*
 * Runs one linear tween per turn and turns its end into an automatic play. A change of active slot
 * stops the old countdown, re-marks the seats and starts a new one; the tween then fills the
 * active seat until it expires or is killed. The expiry count outlives single turns, and together
 * with the idle panel it decides how long the local player's next turn lasts.
 */
#include "table/MoveTimer.h"

namespace kolvar::table {

// Goes through all four possible seats instead of asking for the capacity, which can already be 0
// when the table is being left. hasTimer_ stays set after the tween has run out, so an expiry
// still gets its fills cleared here.
void MoveTimer::Kill() {
    if (!hasTimer_) return;
    for (std::int32_t seat = 1; seat <= 4; ++seat)
        if (display_.HasSeat(seat)) display_.SetTimerFill(seat, 0.f);
    hasTimer_ = false;
    timer_.Kill();
    timer_ = {};
}

void MoveTimer::OnActiveSlotChanged(std::int32_t seat, IngamePlayerPosition position) {
    Kill();
    const std::int32_t capacity = hooks_.tableCapacity ? hooks_.tableCapacity() : 0;
    if (capacity <= 0) return;
    for (std::int32_t s = 1; s <= capacity; ++s)
        if (display_.HasSeat(s)) display_.SetActive(s, s == seat);
    // With no position on turn the old countdown stays stopped and none replaces it.
    if (position != IngamePlayerPosition::None) Start();
}

void MoveTimer::Start() {
    Kill();
    const auto previous = model_.PreviousPosition();
    if (previous != IngamePlayerPosition::None) {
        const std::int32_t seat = model_.GetSlot(previous, -1);
        if (display_.HasSeat(seat)) display_.ShowTimer(seat, false);
    }
    // A table without a time limit gets no countdown, but the previous seat's timer has been
    // hidden by now.
    if (model_.MaxPlayTimeSecs() <= 0) return;
    const auto active = model_.ActivePosition();
    const std::int32_t activeSeat = model_.GetSlot(active, -1);
    if (display_.HasSeat(activeSeat)) {
        display_.SetTimerFill(activeSeat, 0.f);
        display_.ShowTimer(activeSeat, true);
    }
    // The short turn applies only to the local player's own seat; the others keep the full time
    // even while his panel is up.
    const bool locked = display_.IdlePanelShown() && !model_.AmISpectator() &&
                        active == IngamePlayerPosition::Bottom;
    const double seconds = locked ? kLockedTurnSeconds : model_.MaxPlayTimeSecs();
    auto self = base::MakeHandle(this);
    hasTimer_ = true;
    timer_ = tweens_.Value(self, 0.f, 1.f, seconds)
                 .SetEase(tween::Ease::Linear)
                 .OnUpdate([this](float value) {
                     // Looked up on each step and not captured, so the fill follows the model if
                     // the active position moves during the run.
                     const std::int32_t seat = model_.GetSlot(model_.ActivePosition(), -1);
                     if (display_.HasSeat(seat)) display_.SetTimerFill(seat, value);
                 })
                 .OnComplete([this] { OnComplete(); });
}

void MoveTimer::OnComplete() {
    if (!hasTimer_) return;
    // Comes before the hooks, so a countdown started as a result of the automatic play isn't
    // killed here.
    Kill();
    if (model_.AmISpectator() || model_.ActivePosition() != IngamePlayerPosition::Bottom) return;
    ++autoPlayCount_;
    // Expiries one to three only play a card. The fourth makes the count 4, which is over 3, so
    // the player is reported and locked. The report has to come before the panel is shown, because
    // it is skipped once the panel is up.
    if (autoPlayCount_ > kExpiriesBeforeLock) {
        if (!display_.IdlePanelShown() && hooks_.sendIdle) hooks_.sendIdle();
        display_.ShowIdlePanel(true);
    }
    if (hooks_.autoPlay) hooks_.autoPlay();
}

void MoveTimer::Reset() {
    Kill();
    autoPlayCount_ = 0;
    display_.ShowIdlePanel(false);
}

}  // namespace kolvar::table
