/*
 * Feeds the connection's ping signal to the lag indicator from registration until removal.
 */
#include "table/LagViewMediator.h"

namespace kolvar::table {

void LagViewMediator::OnRegister() {
    if (!pingPong_) return;
    // The listener captures the view's handle and not this, so a measurement arriving after the
    // view has gone finds null and is dropped.
    auto view = View;
    listener_ = pingPong_->AddListener([view](std::int32_t lag, const connection::EventPtr&) {
        if (auto* v = view.Get()) v->WriteLag(lag);
    });
}

void LagViewMediator::OnRemove() {
    if (pingPong_) pingPong_->RemoveListener(listener_);
}

}  // namespace kolvar::table
