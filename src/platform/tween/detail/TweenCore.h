#pragma once
// The timeline every tween shares: delay, loops (restart or yoyo), ease, callbacks, and the checks
// of its target and owner before each step. Subclasses only say how a point of a loop is applied.
// Owned by the manager, or by a sequence for its members; handles name it weakly.

#include <cstdint>
#include <functional>

#include "platform/base/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/Owner.h"
#include "platform/tween/Property.h"
#include "platform/tween/Time.h"

namespace kolvar::tween {
class TweenManager;
}

namespace kolvar::tween::detail {

class SequenceCore;

enum class TweenState : std::uint8_t { Waiting, Running, Completed, Killed };

class TweenCore : public base::Trackable {
public:
    TweenCore(TweenManager& manager, Owner animated, Property claims, Micros duration);
    ~TweenCore() override = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings; timing ones are ignored once the tween has started.
    void SetDelay(Micros delay);
    void SetEase(Ease ease);
    void SetLoops(int loops, LoopType type);
    void SetTarget(Owner target);
    void SetSnapping(bool snapping) { snapping_ = snapping; }

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void(float)> onValue;
    std::function<void()> onLoopComplete;
    std::function<void()> onComplete;

    TweenManager& Manager() const { return manager_; }
    virtual SequenceCore* AsSequence() { return nullptr; }

    TweenState State() const { return state_; }
    bool Ended() const { return state_ == TweenState::Completed || state_ == TweenState::Killed; }
    bool Begun() const { return begun_; }
    const Owner& Target() const { return target_; }
    const Owner& Animated() const { return animated_; }
    Property Claims() const { return claims_; }
    bool LinksAlive() const { return animated_.Alive() && target_.Alive(); }
    Micros Duration() const { return duration_; }
    Micros Delay() const { return delay_; }
    int Loops() const { return loops_; }

    // A tween driven by a sequence starts at `offset` of the sequence's loop.
    SequenceCore* Parent() const { return parent_; }
    void AdoptInto(SequenceCore* parent, Micros offset);
    Micros Offset() const { return offset_; }

    // Stand-alone: advance by a real delta.
    void Advance(Micros dt);
    // Jump to the end state and run the completion once. False when there was nothing to do.
    bool Complete();
    // Stop without callbacks; values stay where they are. False when already ended.
    bool Kill();

    // Member of a sequence: delay plus all loops (counted once when infinite).
    Micros Extent() const;
    // Moves to `position` (0..Extent) of the member's own timeline. Forward passes run the
    // callbacks; backward passes (a sequence's yoyo or restart) only apply values.
    void DriveTo(Micros position, bool forward);
    // Forgets what ran in the sequence's previous pass, so the callbacks run again.
    void ResetPass();
    Micros Position() const { return position_; }
    // Listed by the manager among the tweens that drive properties.
    bool Registered() const { return registered_; }
    void SetRegistered(bool registered) { registered_ = registered; }
    bool PassDone() const { return passDone_; }

protected:
    // Reads the start values from the target (after the delay, not at creation).
    virtual void Begin() {}
    // Applies the state at `local` (0..Duration) of loop number `loop`. False when the tween
    // ended meanwhile (a member's callback may kill its sequence).
    virtual bool Render(Micros loop, Micros local) = 0;
    // The loop count was lowered by an even number (endless loops keep their clock small).
    virtual void LoopsDropped(Micros /*drop*/) {}
    // What a value callback receives: the tweened value, or the eased progress.
    virtual float CurrentValue() const { return lastProgress_; }

    bool Forward(Micros loop) const { return loopType_ == LoopType::Restart || loop % 2 == 0; }
    // Linear progress through the loop, direction applied (1 at a forward loop's end).
    float Progress(Micros loop, Micros local) const;
    float EasedProgress(Micros loop, Micros local) {
        return lastProgress_ = EaseValue(ease_, Progress(loop, local));
    }
    bool Snapping() const { return snapping_; }
    // A sequence grows while members are added.
    void SetDuration(Micros duration) { duration_ = duration > 0 ? duration : 0; }

    // Run a callback; false when the tween may not go on (killed, ended, target gone, thrown).
    bool Call(const std::function<void()>& callback);
    bool CallUpdate();

    TweenManager& manager_;
    TweenState state_ = TweenState::Waiting;

private:
    bool StartNow();
    bool CompleteNow();
    void RenderStandAlone(Micros t);
    void Finish(Micros lastLoop, bool loopEnded);
    void KillSilently() { state_ = TweenState::Killed; }
    bool Alive() const { return !Ended(); }
    Micros LastLoop() const { return loops_ < 0 ? loop_ : loops_ - 1; }

    Owner animated_;
    Owner target_;
    Property claims_;
    Micros duration_;
    Micros delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    bool snapping_ = false;
    bool begun_ = false;
    bool finishing_ = false;
    bool registered_ = false;
    float lastProgress_ = 0.0f;

    // Stand-alone timeline.
    Micros elapsed_ = 0;
    Micros loop_ = 0;

    // Member timeline.
    SequenceCore* parent_ = nullptr;
    Micros offset_ = 0;
    Micros position_ = 0;
    Micros passLoop_ = 0;
    bool passStarted_ = false;
    bool passDone_ = false;
};

}  // namespace kolvar::tween::detail
