#pragma once
// The injectable source of time. The frame loop reads real time from it once a frame; tests use
// ManualClock, the application RealClock.

#include <cstdint>

namespace kolvar::engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic real time in microseconds (any origin).
    virtual int64_t MonotonicMicros() const = 0;
    // Wall-clock milliseconds since the Unix epoch.
    virtual uint64_t WallClockMillis() const = 0;
    // The device's Unix time in whole seconds.
    virtual int64_t UnixSeconds() const { return static_cast<int64_t>(WallClockMillis() / 1000); }
};

}  // namespace kolvar::engine
