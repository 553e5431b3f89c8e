/*
 * Clears the views after a lost connection and brings the splash back, at once or through a
 * delayed call whose length ReconnectPause works out.
 */
#include "app/ConnectionLossScreens.h"

#include <algorithm>
#include <cmath>

#include "app/standins/SplashView.h"
#include "framework/Platform.h"
#include "platform/base/Log.h"

namespace kolvar::app {

// Losses at 0, 5 and 10 s give pauses of 0, 1 and 2 s.
double ReconnectPause::Next(double now) {
    if (!lastReconnect_ || now - *lastReconnect_ >= kSettled) quickLosses_ = 0;
    const double pause =
        quickLosses_ == 0 ? 0.0 : std::min(kCap, kFirst * std::exp2(quickLosses_ - 1));
    quickLosses_ = std::min(quickLosses_ + 1, 32);
    // Counted from the end of the pause, so waiting does not pass for a connection that lasted.
    lastReconnect_ = now + pause;
    return pause;
}

void ConnectionLossScreens::DestroyAllViews() {
    if (views_) views_->DestroyAll();
}

void ConnectionLossScreens::ShowSplash() {
    if (!views_) return;
    const auto& platform = framework::Platform::Current();
    const double now =
        platform.clock ? static_cast<double>(platform.clock->MonotonicMicros()) / 1e6 : 0.0;
    const double pause = pause_.Next(now);
    // A newer loss replaces a splash still waiting.
    pending_.Kill();
    if (pause <= 0.0 || !platform.tweens) {
        views_->Get<SplashView>(true);
        return;
    }
    base::Log::Info("Connection: lost again soon after it was made; reconnecting in ", pause, " s");
    pending_ =
        platform.tweens->Delay(tween::Owner::Process(), pause, [views = std::weak_ptr(views_)] {
            if (auto v = views.lock()) v->Get<SplashView>(true);
        });
}

}  // namespace kolvar::app
