#pragma once
// Engine time of the current frame. Kept as integer microseconds so that repeated frames never
// drift; read as seconds. Real time ignores the time scale, game time follows it.

#include <cstdint>
#include <memory>

#include "platform/engine/IClock.h"

namespace kolvar::engine {

enum class SleepTimeout { Never, SystemSetting };

class Time {
public:
    Time();

    static constexpr int kDefaultTargetFrameRate = 60;

    double RealDelta() const { return realDeltaMicros_ / 1e6; }
    double GameDelta() const { return gameDeltaMicros_ / 1e6; }
    double RealTimeSinceStart() const { return realMicros_ / 1e6; }
    double TimeSinceStart() const { return gameMicros_ / 1e6; }
    int64_t RealDeltaMicros() const { return realDeltaMicros_; }
    int64_t GameDeltaMicros() const { return gameDeltaMicros_; }
    int64_t RealMicros() const { return realMicros_; }
    int64_t GameMicros() const { return gameMicros_; }
    // Frames begun so far; the first frame is frame 1.
    int64_t FrameCount() const { return frameCount_; }

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : kDefaultTargetFrameRate; }
    SleepTimeout ScreenSleep() const { return sleep_; }
    void SetScreenSleep(SleepTimeout sleep) { sleep_ = sleep; }

    // Wall-clock and device time, straight from the clock.
    uint64_t WallClockMillis() const { return clock_->WallClockMillis(); }
    int64_t UnixSeconds() const { return clock_->UnixSeconds(); }

    IClock& Clock() const { return *clock_; }
    void SetClock(std::shared_ptr<IClock> clock);

    // Begins a frame: advances the frame count and both times. The frame loop calls this.
    void BeginFrame(int64_t realDeltaMicros);

private:
    std::shared_ptr<IClock> clock_;
    int64_t realDeltaMicros_ = 0;
    int64_t gameDeltaMicros_ = 0;
    int64_t realMicros_ = 0;
    int64_t gameMicros_ = 0;
    double gameExact_ = 0;
    int64_t frameCount_ = 0;
    double timeScale_ = 1.0;
    int targetFrameRate_ = kDefaultTargetFrameRate;
    SleepTimeout sleep_ = SleepTimeout::Never;
};

}  // namespace kolvar::engine
