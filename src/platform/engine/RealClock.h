#pragma once
// The system's clocks: steady clock for frame time, system clock for wall-clock time.

#include "platform/engine/IClock.h"

namespace kolvar::engine {

class RealClock : public IClock {
public:
    int64_t MonotonicMicros() const override;
    uint64_t WallClockMillis() const override;
};

}  // namespace kolvar::engine
