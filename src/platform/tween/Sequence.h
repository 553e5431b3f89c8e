#pragma once
// Handle to a sequence: tweens one after another (Append), alongside (Join, Insert), pauses and
// callbacks. The sequence owns what is added to it; an added tween no longer runs on its own.

#include <functional>

#include "platform/tween/Tween.h"

namespace kolvar::tween {

namespace detail {
class SequenceCore;
}

class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(base::Handle<detail::TweenCore> core) : TweenControls(std::move(core)) {}

    // Adding works until the sequence starts, and only with a fresh tween made by the same
    // manager that has not run yet; otherwise it is logged and ignored.
    // After everything so far, its own delay first.
    Sequence& Append(const Tween& tween);
    // At the same place as the last appended tween.
    Sequence& Join(const Tween& tween);
    // At a given time from the start of the sequence.
    Sequence& Insert(double atSeconds, const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(double atSeconds, std::function<void()> callback);

    operator Tween() const { return Tween(core_); }  // NOLINT(google-explicit-constructor)

private:
    detail::SequenceCore* Seq() const;
};

}  // namespace kolvar::tween
