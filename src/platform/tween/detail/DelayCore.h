#pragma once
// A delayed call: once, N times at k × interval, or forever. The manager keeps calls in a queue
// ordered by due time on its own clock, so waiting calls cost nothing per frame.

#include <cstdint>
#include <functional>

#include "platform/base/Handle.h"
#include "platform/tween/Owner.h"
#include "platform/tween/Time.h"

namespace kolvar::tween::detail {

class DelayCore : public base::Trackable {
public:
    // times: 1 or more, or -1 for forever. `now` is the manager's time when it is made.
    DelayCore(Owner owner, Micros interval, int times, std::function<void()> callback, Micros now,
              std::uint64_t order);

    Micros Due() const { return due_; }
    std::uint64_t Order() const { return order_; }
    // Fires once (its due time has come); true when it is to be queued again.
    bool FireDue(Micros now);
    bool Complete();
    bool Kill();
    bool Ended() const { return ended_; }
    bool Live() const { return !ended_ && owner_.Alive(); }
    const Owner& GetOwner() const { return owner_; }

private:
    void Run();

    Owner owner_;
    Micros interval_;
    int times_;
    std::function<void()> callback_;
    Micros due_;
    std::uint64_t order_;
    int fired_ = 0;
    bool ended_ = false;
    bool running_ = false;
};

}  // namespace kolvar::tween::detail
