#pragma once
// A timeline of tweens, intervals and callbacks. It owns its members and drives each one by its
// position in the sequence's loop; members never replace each other.

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/detail/TweenCore.h"

namespace kolvar::tween::detail {

class SequenceCore final : public TweenCore {
public:
    SequenceCore(TweenManager& manager, Owner target);

    // Each returns false (and leaves the sequence as it was) once the sequence has started.
    bool Append(std::unique_ptr<TweenCore> member);
    bool Join(std::unique_ptr<TweenCore> member);
    bool Insert(Micros at, std::unique_ptr<TweenCore> member);
    bool AppendInterval(Micros interval);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(Micros at, std::function<void()> callback);

    SequenceCore* AsSequence() override { return this; }
    const std::vector<std::unique_ptr<TweenCore>>& Members() const { return members_; }

protected:
    bool Render(Micros loop, Micros local) override;
    void LoopsDropped(Micros drop) override { pass_ -= drop; }

private:
    bool Place(Micros at, std::unique_ptr<TweenCore> member);
    bool Open() const { return !Begun() && !Ended(); }
    void Grow(Micros end);

    std::vector<std::unique_ptr<TweenCore>> members_;
    Micros end_ = 0;        // where Append puts the next member
    Micros lastStart_ = 0;  // where Join puts the next member
    Micros pass_ = 0;       // the loop being played
};

}  // namespace kolvar::tween::detail
