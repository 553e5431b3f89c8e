#pragma once
// A lost connection tears the screens down and starts over from the splash at the end of the
// frame plus 0.1 s.

#include <memory>
#include <string>

#include "connection/IConnectionLossScreens.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class SmartFoxConnectionLostCommand : public inject::Command {
public:
    static constexpr double kSplashDelaySeconds = 0.1;

    void SetValues(const std::string& reason, const EventPtr&) { Reason = reason; }
    void Inject(inject::Injector& in) {
        ContextView = in.Get<inject::ContextView>();
        Screens = in.Get<IConnectionLossScreens>();
    }
    void Execute() override;

    std::string Reason;
    std::shared_ptr<inject::ContextView> ContextView;
    std::shared_ptr<IConnectionLossScreens> Screens;
};

}  // namespace kolvar::connection
