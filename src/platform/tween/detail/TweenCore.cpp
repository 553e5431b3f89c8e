/*
 * Runs a tween's clock, either on its own through Advance or as a sequence member through DriveTo,
 * and turns it into a loop number and a local time for the subclass's Render. Both start the tween
 * once its delay has passed, so Begin reads the values of that moment. Call returns false when the
 * caller must stop at once, because the tween may have ended inside the callback. A stand-alone
 * tween's onComplete does not go through Call: Finish runs it after the state has become
 * Completed.
 */
#include "platform/tween/detail/TweenCore.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/SequenceCore.h"

namespace kolvar::tween::detail {

// animated_ is declared before target_, so it copies the owner before target_ takes it by move.
TweenCore::TweenCore(TweenManager& manager, Owner animated, Property claims, Micros duration)
    : manager_(manager),
      animated_(animated),
      target_(std::move(animated)),
      claims_(claims),
      duration_(std::max<Micros>(0, duration)) {}

void TweenCore::SetDelay(Micros delay) {
    if (parent_) {
        // Its place in the sequence was fixed when it was added.
        base::Log::Warning("tween: the delay of a sequence member is set before it is added");
        return;
    }
    if (!begun_ && !Ended()) delay_ = std::clamp<Micros>(delay, 0, kMaxMicros);
}

void TweenCore::SetEase(Ease ease) {
    ease_ = ease;
}

void TweenCore::SetLoops(int loops, LoopType type) {
    if (parent_) {
        base::Log::Warning("tween: the loops of a sequence member are set before it is added");
        return;
    }
    if (begun_ || Ended()) return;
    // Any negative count means endless; 0 becomes 1.
    loops_ = loops < 0 ? kInfiniteLoops : std::max(1, loops);
    loopType_ = type;
}

void TweenCore::SetTarget(Owner target) {
    if (!Ended()) target_ = std::move(target);
}

void TweenCore::AdoptInto(SequenceCore* parent, Micros offset) {
    // From here on SetDelay and SetLoops refuse changes and Complete returns false.
    parent_ = parent;
    offset_ = offset;
    // A member's loops must end for the sequence to go on.
    if (loops_ < 0) {
        base::Log::Warning("tween: an endlessly looping tween in a sequence runs its loop once");
        loops_ = 1;
    }
}

float TweenCore::Progress(Micros loop, Micros local) const {
    const float p =
        duration_ > 0
            ? static_cast<float>(static_cast<double>(local) / static_cast<double>(duration_))
            : 1.0f;
    // A backward yoyo loop mirrors the progress: 50 of 200 gives 0.25 in loop 0 and 0.75 in loop
    // 1.
    return Forward(loop) ? p : 1.0f - p;
}

bool TweenCore::Call(const std::function<void()>& callback) {
    if (Ended()) return false;
    if (!LinksAlive()) {
        KillSilently();
        return false;
    }
    if (callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            base::Log::Error("tween: a callback threw: ", e.what());
            KillSilently();
        } catch (...) {
            base::Log::Error("tween: a callback threw");
            KillSilently();
        }
    }
    // The callback may have ended the tween or destroyed an owner, so both are checked again.
    return !Ended() && LinksAlive();
}

bool TweenCore::CallUpdate() {
    if (onValue) {
        const float value = CurrentValue();
        if (!Call([this, value] { onValue(value); })) return false;
    }
    return Call(onUpdate);
}

// ---- stand-alone ----

void TweenCore::Advance(Micros dt) {
    if (Ended()) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    // Both the step and the sum are capped, so a huge delta cannot overflow the clock.
    elapsed_ = std::min(elapsed_ + std::min(dt, kMaxSpan), 2 * kMaxSpan);
    if (!begun_) {
        if (elapsed_ < delay_) return;
        if (!StartNow()) return;
    }
    RenderStandAlone(elapsed_ - delay_);
}

bool TweenCore::StartNow() {
    // Set first, so a Complete from onStart does not start the tween again.
    begun_ = true;
    state_ = TweenState::Running;
    Begin();
    manager_.Claim(*this);
    return Call(onStart);
}

void TweenCore::RenderStandAlone(Micros t) {
    if (duration_ == 0) {
        Finish(0, true);
        return;
    }
    // With duration 100 and 3 loops, a first step to t = 250 plays loops 0 and 1 to their ends and
    // renders loop 2 at 50; t = 300 finishes.
    if (loops_ > 0 && t >= SpanTimes(duration_, loops_)) {
        // Earlier loops this tick passed over end first, in order.
        while (loop_ < loops_ - 1) {
            if (!Render(loop_, duration_) || !CallUpdate() || !Call(onLoopComplete)) return;
            ++loop_;
        }
        Finish(loops_ - 1, true);
        return;
    }
    const Micros k = t / duration_;
    while (loop_ < k) {
        if (!Render(loop_, duration_) || !CallUpdate() || !Call(onLoopComplete)) return;
        ++loop_;
    }
    if (!Render(k, t - k * duration_) || !CallUpdate()) return;
    // Endless loops drop whole pairs of loops (yoyo parity kept), so the clock never runs out.
    if (loops_ < 0 && loop_ >= 2) {
        // A loop_ of 5 drops 4 and becomes 1; the clock loses the same 4 durations, so the
        // position does not jump.
        const Micros drop = loop_ - loop_ % 2;
        elapsed_ -= drop * duration_;
        loop_ -= drop;
        LoopsDropped(drop);
    }
}

void TweenCore::Finish(Micros lastLoop, bool loopEnded) {
    // A Complete() from the callbacks below must not finish a second time.
    if (finishing_) return;
    finishing_ = true;
    if (!Render(lastLoop, duration_) || !CallUpdate()) return;
    if (loopEnded && !Call(onLoopComplete)) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    // Ended before the completion runs: inside it the tween is no longer active, and a Kill or
    // Complete there does nothing.
    state_ = TweenState::Completed;
    if (onComplete) {
        try {
            onComplete();
        } catch (const std::exception& e) {
            base::Log::Error("tween: a completion threw: ", e.what());
        } catch (...) {
            base::Log::Error("tween: a completion threw");
        }
    }
}

bool TweenCore::Complete() {
    // Accessors may throw too; that is this tween's failure, not its caller's.
    try {
        return CompleteNow();
    } catch (const std::exception& e) {
        base::Log::Error("tween: failed while completing: ", e.what());
    } catch (...) {
        base::Log::Error("tween: failed while completing");
    }
    KillSilently();
    return true;
}

bool TweenCore::CompleteNow() {
    if (Ended()) return false;
    if (parent_) return false;  // members end with their sequence
    if (!LinksAlive()) {
        KillSilently();
        return false;
    }
    if (finishing_) return false;
    // Starting here skips what is left of the delay. If the start itself ends the tween, there is
    // no end state left to apply.
    if (!begun_ && !StartNow()) return true;
    // The end state is the end of the last loop: for a yoyo of 2 loops that is progress 0, not 1.
    // onLoopComplete is left out.
    Finish(LastLoop(), false);
    return true;
}

bool TweenCore::Kill() {
    if (Ended()) return false;
    KillSilently();
    return true;
}

// ---- member of a sequence ----

Micros TweenCore::Extent() const {
    return SpanPlus(delay_, SpanTimes(duration_, std::max(1, loops_)));
}

void TweenCore::ResetPass() {
    passStarted_ = false;
    passDone_ = false;
    passLoop_ = 0;
}

void TweenCore::DriveTo(Micros position, bool forward) {
    if (Ended()) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    // A callback may complete or kill the sequence itself, which then drives this member on its
    // own: stop here rather than run the rest a second time.
    auto go = [this](const std::function<void()>& callback) {
        return Call(callback) && !(parent_ && parent_->Ended());
    };
    const Micros extent = Extent();
    position = std::clamp<Micros>(position, 0, extent);
    const int loops = std::max(1, loops_);
    if (!forward) {
        position_ = position;
        // Before Begin there are no start values to go back to.
        if (!begun_) return;
        const Micros t = std::max<Micros>(0, position - delay_);
        // The cap on k keeps the very end in the last loop: 200 in 2 loops of 100 is loop 1 at
        // 100, not loop 2 at 0.
        const Micros k = duration_ > 0 ? std::min<Micros>(t / duration_, loops - 1) : 0;
        if (Render(k, duration_ > 0 ? t - k * duration_ : 0)) CallUpdate();
        return;
    }
    position_ = position;
    if (position < delay_ || passDone_) return;
    if (!begun_) {
        // ResetPass leaves begun_ set, so later passes reuse the first start values although
        // onStart runs again.
        begun_ = true;
        state_ = TweenState::Running;
        Begin();
        manager_.RegisterMember(*this);
    }
    if (!passStarted_) {
        passStarted_ = true;
        if (!go(onStart)) return;
    }
    const Micros t = position - delay_;
    const bool atEnd = position == extent;
    const Micros k = duration_ > 0 ? std::min<Micros>(t / duration_, loops - 1) : loops - 1;
    // Loops passed over in this step get their callback but are not rendered, unlike in
    // RenderStandAlone.
    while (passLoop_ < k) {
        if (!go(onLoopComplete)) return;
        ++passLoop_;
    }
    // A callback above may already have driven this member to its end.
    if (passDone_) return;
    if (!Render(k, duration_ > 0 ? t - k * duration_ : 0) || !CallUpdate()) return;
    if (parent_ && parent_->Ended()) return;
    if (atEnd && !passDone_) {
        // Set before the callbacks, so a nested drive finds the pass finished. The state stays
        // Running, which lets the next pass play the member again.
        passDone_ = true;
        if (!go(onLoopComplete)) return;
        Call(onComplete);
    }
}

}  // namespace kolvar::tween::detail
