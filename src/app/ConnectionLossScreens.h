#pragma once
// The screens of the connection-loss road over the view manager: every view goes (locked ones
// are only hidden by the view manager) and the splash comes back, after a pause that grows while
// connections keep being lost soon after they were made (a sign-in that fails after every
// connection must not reconnect in a tight loop).

#include <memory>
#include <optional>

#include "connection/IConnectionLossScreens.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Injector.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::app {

// None after a connection that lasted, then kFirst, doubling up to kCap for each loss that
// follows within kSettled of the reconnection before it.
class ReconnectPause {
public:
    static constexpr double kFirst = 1.0;
    static constexpr double kCap = 30.0;
    static constexpr double kSettled = 60.0;

    // The pause in seconds before reconnecting after a loss at now (seconds, any origin).
    double Next(double now);

private:
    std::optional<double> lastReconnect_;
    int quickLosses_ = 0;
};

class ConnectionLossScreens : public connection::IConnectionLossScreens {
public:
    void Inject(inject::Injector& in) { views_ = in.Get<framework::IViewManagerService>(); }
    void DestroyAllViews() override;
    void ShowSplash() override;

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    ReconnectPause pause_;
    tween::DelayedCall pending_;
};

}  // namespace kolvar::app
