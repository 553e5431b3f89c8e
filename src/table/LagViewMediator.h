#pragma once
// Shows each lag measurement of the connection on the lag indicator.

#include <memory>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Mediator.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class LagViewMediator : public inject::MediatorOf<LagView> {
public:
    void Inject(inject::Injector& in) { pingPong_ = in.Get<connection::SmartFoxPingPongSignal>(); }
    void OnRegister() override;
    void OnRemove() override;

private:
    std::shared_ptr<connection::SmartFoxPingPongSignal> pingPong_;
    inject::ListenerToken listener_{};
};

}  // namespace kolvar::table
