/*
 * Turns the system's monotonic time or a hand-moved value into server milliseconds and runs timers
 * against it. Schedule stores a callback under its due time; RunDue in real mode and Advance in
 * manual mode both drain the map through PopDue. Switching modes carries the current value over,
 * so stored due times keep their meaning.
 */
#include "server/ServerClock.h"

#include <algorithm>
#include <chrono>

namespace kolvar::server {

namespace {
std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
std::int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// The first offset makes server time start near 0; the Unix offset is taken after it because NowMs
// already depends on it.
ServerClock::ServerClock() : realOffsetMs_(-MonotonicMs()) {
    unixOffsetMs_ = SystemMs() - NowMs();
}

std::int64_t ServerClock::RealMs() const {
    return MonotonicMs() + realOffsetMs_;
}

std::int64_t ServerClock::NowMs() const {
    return manual_ ? manualNowMs_ : RealMs();
}

void ServerClock::SetManual() {
    if (manual_) return;
    manualNowMs_ = RealMs();
    manual_ = true;
    if (onChanged_) onChanged_();
}

void ServerClock::SetReal() {
    if (!manual_) return;
    // Continue from the manual value so server time never runs backwards.
    realOffsetMs_ = manualNowMs_ - MonotonicMs();
    manual_ = false;
    if (onChanged_) onChanged_();
}

bool ServerClock::PopDue(std::int64_t until) {
    if (timers_.empty()) return false;
    auto it = timers_.begin();
    if (it->first.first > until) return false;
    if (manual_ && it->first.first > manualNowMs_) manualNowMs_ = it->first.first;
    // The entry leaves the map before the callback runs, so the callback may schedule or cancel
    // timers without disturbing what PopDue still uses.
    Callback callback = std::move(it->second);
    timers_.erase(it);
    if (callback) callback();
    return true;
}

bool ServerClock::Advance(std::int64_t ms) {
    // Comparing ms with the room left, not now + ms with the limit, keeps a huge ms from
    // overflowing.
    if (!manual_ || ms < 0 || ms > kLimitMs - manualNowMs_) return false;
    const std::int64_t target = manualNowMs_ + ms;
    // PopDue looks at the map afresh each time: advancing 50 from 100, a timer at 120 that
    // schedules another in 10 ms gets that one run at 130 too.
    while (PopDue(target)) {
    }
    manualNowMs_ = target;
    return true;
}

ServerClock::TimerId ServerClock::Schedule(std::int64_t delayMs, Callback callback) {
    const TimerId id = nextId_++;
    const std::int64_t now = NowMs();
    // A negative delay becomes 0, and a huge one is cut to the room left below kLimitMs, so the
    // sum cannot overflow.
    const std::int64_t delay =
        std::clamp<std::int64_t>(delayMs, 0, std::max<std::int64_t>(0, kLimitMs - now));
    timers_.emplace(std::make_pair(now + delay, id), std::move(callback));
    if (onChanged_) onChanged_();
    return id;
}

void ServerClock::Cancel(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

std::optional<std::int64_t> ServerClock::NextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

void ServerClock::RunDue() {
    if (manual_) return;
    const std::int64_t now = RealMs();
    while (PopDue(now)) {
    }
}

}  // namespace kolvar::server
