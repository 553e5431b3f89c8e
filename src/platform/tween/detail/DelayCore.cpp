#include "platform/tween/detail/DelayCore.h"

#include <algorithm>
#include <exception>

#include "platform/engine/base/Log.h"

namespace kolvar::tween::detail {

DelayCore::DelayCore(Owner owner, Micros interval, int times, std::function<void()> callback)
    : owner_(std::move(owner)), interval_(std::max<Micros>(0, interval)), times_(times < 0 ? -1 : std::max(1, times)),
      callback_(std::move(callback)), due_(interval_) {}

bool DelayCore::Fire() {
    if (!owner_.Alive()) {
        ended_ = true;
        return false;
    }
    ++fired_;
    if (times_ > 0 && fired_ >= times_) ended_ = true;
    if (callback_) {
        try {
            callback_();
        } catch (const std::exception& e) {
            engine::Log::Error("delayed call threw: ", e.what());
            ended_ = true;
        } catch (...) {
            engine::Log::Error("delayed call threw");
            ended_ = true;
        }
    }
    return !ended_;
}

void DelayCore::Advance(Micros dt) {
    if (ended_) return;
    if (!owner_.Alive()) {
        ended_ = true;
        return;
    }
    elapsed_ = std::min(elapsed_ + dt, kMaxMicros * 4);
    if (times_ > 0) {
        // A long tick catches up, in order.
        while (!ended_ && elapsed_ >= due_) {
            due_ += interval_;
            if (!Fire()) return;
        }
        return;
    }
    // Forever: at most once a tick; after a stall of a whole period or more the period restarts
    // here rather than firing a burst.
    if (elapsed_ < due_) return;
    due_ = elapsed_ - due_ >= interval_ ? elapsed_ + interval_ : due_ + interval_;
    if (interval_ == 0) due_ = elapsed_;
    Fire();
}

bool DelayCore::Complete() {
    if (ended_) return false;
    if (!owner_.Alive()) {
        ended_ = true;
        return false;
    }
    ended_ = true;
    if (callback_) {
        try {
            callback_();
        } catch (const std::exception& e) {
            engine::Log::Error("delayed call threw: ", e.what());
        } catch (...) {
            engine::Log::Error("delayed call threw");
        }
    }
    ++fired_;
    return true;
}

bool DelayCore::Kill() {
    if (ended_) return false;
    ended_ = true;
    return true;
}

}  // namespace kolvar::tween::detail
