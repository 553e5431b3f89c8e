#pragma once
// Handles to tweens and sequences. A handle is weak: the manager (or a sequence) owns the tween,
// and every call on a handle whose tween has ended or been freed does nothing.

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/base/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/Owner.h"
#include "platform/tween/Time.h"
#include "platform/tween/detail/TweenCore.h"

namespace kolvar::tween {

// The settings and controls tweens and sequences share; each setter returns the handle itself.
template <typename Self>
class TweenControls {
public:
    // Before the first loop only.
    Self& SetDelay(double seconds) {
        return Apply([&](detail::TweenCore& c) { c.SetDelay(ToMicros(seconds)); });
    }
    Self& SetEase(Ease ease) {
        return Apply([&](detail::TweenCore& c) { c.SetEase(ease); });
    }
    // A count, or kInfiniteLoops (-1) for forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Apply([&](detail::TweenCore& c) { c.SetLoops(loops, type); });
    }
    // The object KillTweensOf and CompleteTweensOf find it by; it must stay alive too.
    Self& SetTarget(Owner target) {
        return Apply([&](detail::TweenCore& c) { c.SetTarget(std::move(target)); });
    }
    // Rounds applied values to whole numbers.
    Self& SetSnapping(bool snapping) {
        return Apply([&](detail::TweenCore& c) { c.SetSnapping(snapping); });
    }

    // Once, when the delay has passed and the first value is about to apply.
    Self& OnStart(std::function<void()> f) {
        return Apply([&](detail::TweenCore& c) { c.onStart = std::move(f); });
    }
    // After each applied value. A callback taking a float receives the tweened value (value
    // tweens) or the eased progress of the loop.
    template <typename F>
    Self& OnUpdate(F&& f) {
        return Apply([&](detail::TweenCore& c) {
            if constexpr (std::is_invocable_v<F&, float>) {
                c.onValue = std::function<void(float)>(std::forward<F>(f));
            } else {
                c.onUpdate = std::function<void()>(std::forward<F>(f));
            }
        });
    }
    // At the end of every loop.
    Self& OnLoopComplete(std::function<void()> f) {
        return Apply([&](detail::TweenCore& c) { c.onLoopComplete = std::move(f); });
    }
    // Once, after the final loop (for endless loops: only when completed).
    Self& OnComplete(std::function<void()> f) {
        return Apply([&](detail::TweenCore& c) { c.onComplete = std::move(f); });
    }

    // Stops at once without callbacks, leaving the target where it is; with complete = true,
    // the same as Complete().
    void Kill(bool complete = false) {
        if (auto* c = core_.Get()) complete ? (void)c->Complete() : (void)c->Kill();
    }
    // Jumps to the end state (for endless loops, the end of the current loop) and runs OnStart
    // if it had not run, then OnComplete, once each. Nothing on an ended tween.
    void Complete() {
        if (auto* c = core_.Get()) c->Complete();
    }
    bool IsActive() const {
        auto* c = core_.Get();
        return c && !c->Ended() && c->LinksAlive();
    }
    explicit operator bool() const { return IsActive(); }

    detail::TweenCore* Core() const { return core_.Get(); }

protected:
    TweenControls() = default;
    explicit TweenControls(base::Handle<detail::TweenCore> core) : core_(std::move(core)) {}

    template <typename F>
    Self& Apply(F&& f) {
        if (auto* c = core_.Get()) f(*c);
        return static_cast<Self&>(*this);
    }

    base::Handle<detail::TweenCore> core_;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(base::Handle<detail::TweenCore> core) : TweenControls(std::move(core)) {}
    bool operator==(const Tween& other) const { return core_ == other.core_; }
};

}  // namespace kolvar::tween
