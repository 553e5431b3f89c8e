/*
 * Rounds seconds to whole microseconds: 1/60 s moves the clock by 16667, not 16666.
 */
#include "platform/engine/ManualClock.h"

#include <cmath>

namespace kolvar::engine {

void ManualClock::AdvanceSeconds(double seconds) {
    AdvanceMicros(static_cast<int64_t>(std::llround(seconds * 1e6)));
}

}  // namespace kolvar::engine
