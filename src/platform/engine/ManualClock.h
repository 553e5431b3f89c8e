#pragma once
// A clock that moves only when told. Wall-clock time moves together with monotonic time from a
// settable start, so code measuring either sees the same elapsed time.

#include "platform/engine/IClock.h"

namespace kolvar::engine {

class ManualClock : public IClock {
public:
    // 2026-01-01T00:00:00Z, a fixed and ordinary date.
    static constexpr uint64_t kDefaultWallStartMillis = 1767225600000ull;

    explicit ManualClock(uint64_t wallStartMillis = kDefaultWallStartMillis)
        : wallStartMillis_(wallStartMillis) {}

    int64_t MonotonicMicros() const override { return micros_; }
    uint64_t WallClockMillis() const override {
        return wallStartMillis_ + static_cast<uint64_t>(micros_ / 1000);
    }

    void AdvanceMicros(int64_t micros) {
        if (micros > 0) micros_ += micros;
    }
    void AdvanceSeconds(double seconds);
    // Moves the wall clock without moving monotonic time (a user changing the device's clock).
    void SetWallClockMillis(uint64_t millis) {
        wallStartMillis_ = millis - static_cast<uint64_t>(micros_ / 1000);
    }

private:
    int64_t micros_ = 0;
    uint64_t wallStartMillis_;
};

}  // namespace kolvar::engine
