#pragma once
// The one server clock every server time reads: real (monotonic) time by default, or a manual
// clock that only Advance moves. Timers are kept here in server milliseconds, so the manual clock
// fires them in order as it advances; in real mode the owner arms one system timer for NextDue().
// Used on the event-loop thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace kolvar::server {

class ServerClock {
public:
    using TimerId = std::uint64_t;
    using Callback = std::function<void()>;

    // Server times stay below this (about 140,000 years), so sums of them with any Unix offset
    // or delay the control interface allows never overflow.
    static constexpr std::int64_t kLimitMs = std::int64_t{1} << 52;

    ServerClock();

    // Milliseconds since the server started (frozen between advances in manual mode).
    std::int64_t NowMs() const;
    // Unix time from the same clock.
    std::int64_t UnixMs() const { return NowMs() + unixOffsetMs_; }
    std::int64_t UnixSeconds() const { return UnixMs() / 1000; }

    bool Manual() const { return manual_; }
    // Freezes the clock at its current value; later only Advance moves it.
    void SetManual();
    void SetReal();
    // Runs every timer due up to now + ms, in due order, each with the clock at its due time.
    // Ignored (false) in real mode, and when it would take the clock past kLimitMs.
    bool Advance(std::int64_t ms);
    void SetUnixSeconds(std::int64_t seconds) { unixOffsetMs_ = seconds * 1000 - NowMs(); }

    TimerId Schedule(std::int64_t delayMs, Callback callback);
    void Cancel(TimerId id);
    std::optional<std::int64_t> NextDue() const;
    // Runs the timers due at the current time (real mode; called when the system timer fires).
    void RunDue();
    void CancelAll() { timers_.clear(); }

    // Told whenever the earliest due time may have changed.
    void SetOnScheduleChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }

private:
    std::int64_t RealMs() const;
    bool PopDue(std::int64_t until);

    bool manual_ = false;
    std::int64_t manualNowMs_ = 0;
    std::int64_t realOffsetMs_ = 0;  // added to the monotonic time when switching back to real
    std::int64_t unixOffsetMs_ = 0;
    TimerId nextId_ = 1;
    // (due, id) keeps timers due at the same time in scheduling order.
    std::map<std::pair<std::int64_t, TimerId>, Callback> timers_;
    std::function<void()> onChanged_;
};

}  // namespace kolvar::server
