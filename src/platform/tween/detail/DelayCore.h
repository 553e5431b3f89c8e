#pragma once
// A delayed call: once, N times at k × interval, or forever. Owned by the manager.

#include <functional>

#include "platform/engine/base/Handle.h"
#include "platform/tween/Owner.h"
#include "platform/tween/Time.h"

namespace kolvar::tween::detail {

class DelayCore : public engine::Trackable {
public:
    // times: 1 or more, or -1 for forever.
    DelayCore(Owner owner, Micros interval, int times, std::function<void()> callback);

    void Advance(Micros dt);
    bool Complete();
    bool Kill();
    bool Ended() const { return ended_; }
    const Owner& GetOwner() const { return owner_; }
    int Fired() const { return fired_; }

private:
    bool Fire();

    Owner owner_;
    Micros interval_;
    int times_;
    std::function<void()> callback_;
    Micros elapsed_ = 0;
    Micros due_;
    int fired_ = 0;
    bool ended_ = false;
};

}  // namespace kolvar::tween::detail
