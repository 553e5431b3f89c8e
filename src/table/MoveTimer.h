#pragma once
// The move countdown of the table screen: it runs on the seat whose turn it is, and when the local
// player's time runs out it has the card game play for him. After more than three expiries in a
// row the player is reported idle once and locked: the idle panel shows and his own turns last
// half a second until the panel goes. Any play by hand clears the count.

#include <cstdint>
#include <functional>

#include "platform/base/Handle.h"
#include "platform/tween/TweenManager.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

// What the countdown draws on: the seat widgets and the idle panel.
class IMoveTimerDisplay {
public:
    virtual ~IMoveTimerDisplay() = default;
    // False for a seat that has no widget (seats 3 and 4 at a two-seat table).
    virtual bool HasSeat(std::int32_t seat) const = 0;
    virtual void SetTimerFill(std::int32_t seat, float fill) = 0;
    virtual void ShowTimer(std::int32_t seat, bool shown) = 0;
    virtual void SetActive(std::int32_t seat, bool active) = 0;
    virtual bool IdlePanelShown() const = 0;
    virtual void ShowIdlePanel(bool shown) = 0;
};

class MoveTimer : public virtual base::Trackable {
public:
    static constexpr int kExpiriesBeforeLock = 3;
    static constexpr double kLockedTurnSeconds = 0.5;

    struct Hooks {
        // The current table's capacity, 0 when no table is current.
        std::function<std::int32_t()> tableCapacity;
        // Reports the local player idle to the server ("$LP").
        std::function<void()> sendIdle;
        // Has the card game play the first card of the local hand.
        std::function<void()> autoPlay;
    };

    MoveTimer(tween::TweenManager& tweens, IIngameModel& model, IMoveTimerDisplay& display,
              Hooks hooks)
        : tweens_(tweens), model_(model), display_(display), hooks_(std::move(hooks)) {}
    ~MoveTimer() override { Kill(); }

    void OnActiveSlotChanged(std::int32_t seat, IngamePlayerPosition position);
    void Start();
    // Empties every seat's fill and drops the countdown without its expiry.
    void Kill();
    // A play attempt by hand.
    void OnCleanAutoPlayCount() { autoPlayCount_ = 0; }
    // The screen reset: the panel goes and the count starts again.
    void Reset();

    bool Running() const { return timer_.IsActive(); }
    std::int32_t AutoPlayCount() const { return autoPlayCount_; }

private:
    void OnComplete();

    tween::TweenManager& tweens_;
    IIngameModel& model_;
    IMoveTimerDisplay& display_;
    Hooks hooks_;
    tween::Tween timer_;
    bool hasTimer_ = false;
    std::int32_t autoPlayCount_ = 0;
};

}  // namespace kolvar::table
