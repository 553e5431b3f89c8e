#include "platform/engine/Time.h"

#include <cmath>

#include "platform/engine/RealClock.h"

namespace kolvar::engine {

Time::Time() : clock_(std::make_shared<RealClock>()) {}

void Time::SetClock(std::shared_ptr<IClock> clock) {
    if (clock) clock_ = std::move(clock);
}

void Time::BeginFrame(int64_t realDeltaMicros) {
    if (realDeltaMicros < 0) realDeltaMicros = 0;
    ++frameCount_;
    realDeltaMicros_ = realDeltaMicros;
    // Scaled time is accumulated unrounded, so that rounding each frame never adds up to drift.
    gameExact_ += static_cast<double>(realDeltaMicros) * timeScale_;
    int64_t game = static_cast<int64_t>(std::llround(gameExact_));
    gameDeltaMicros_ = game - gameMicros_;
    realMicros_ += realDeltaMicros_;
    gameMicros_ = game;
}

}  // namespace kolvar::engine
