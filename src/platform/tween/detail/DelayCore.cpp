#include "platform/tween/detail/DelayCore.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"

namespace kolvar::tween::detail {

DelayCore::DelayCore(Owner owner, Micros interval, int times, std::function<void()> callback,
                     Micros now, std::uint64_t order)
    : owner_(std::move(owner)),
      interval_(std::clamp<Micros>(interval, 0, kMaxMicros)),
      times_(times < 0 ? -1 : std::max(1, times)),
      callback_(std::move(callback)),
      due_(now + interval_),
      order_(order) {}

void DelayCore::Run() {
    if (!callback_) return;
    running_ = true;
    try {
        callback_();
    } catch (const std::exception& e) {
        base::Log::Error("delayed call threw: ", e.what());
        ended_ = true;
    } catch (...) {
        base::Log::Error("delayed call threw");
        ended_ = true;
    }
    running_ = false;
    // What the call holds on to goes as soon as it has ended.
    if (ended_) callback_ = nullptr;
}

bool DelayCore::FireDue(Micros now) {
    if (!Live()) {
        ended_ = true;
        return false;
    }
    ++fired_;
    if (times_ > 0) {
        // Finite repeats keep their k × interval times; a long tick catches up in order.
        if (fired_ >= times_) ended_ = true;
        due_ += interval_;
    } else {
        // Forever: at most once a tick; after a stall of a whole period or more the period
        // restarts at this tick instead of firing a burst.
        due_ = now - due_ >= interval_ ? now + interval_ : due_ + interval_;
        if (due_ <= now) due_ = now + 1;
    }
    Run();
    return !ended_;
}

bool DelayCore::Complete() {
    if (!Live()) {
        ended_ = true;
        return false;
    }
    ended_ = true;
    // From inside its own call: that call is the one run.
    if (running_) return true;
    ++fired_;
    Run();
    return true;
}

bool DelayCore::Kill() {
    if (ended_) return false;
    ended_ = true;
    if (!running_) callback_ = nullptr;
    return true;
}

}  // namespace kolvar::tween::detail
