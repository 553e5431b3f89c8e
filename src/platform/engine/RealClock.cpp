/*
 * Reads both times from std::chrono, cut to whole units.
 */
#include "platform/engine/RealClock.h"

#include <chrono>

namespace kolvar::engine {

int64_t RealClock::MonotonicMicros() const {
    using namespace std::chrono;
    // The steady clock does not step back when the system time is set, so differences between
    // readings are not negative.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t RealClock::WallClockMillis() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace kolvar::engine
