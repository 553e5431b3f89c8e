/*
 * Posts each scripted answer together with a copy of the current handler, or drops it when no
 * handler is set.
 */
#include "platform/standins/AppleSignIn.h"

#include "platform/base/MainThread.h"

namespace kolvar::standins {

void AppleSignInStandIn::Deliver(const AppleSignInAnswer& answer) {
    if (!handler_) return;
    base::MainThread::Post([handler = handler_, answer] { handler(answer); });
}

}  // namespace kolvar::standins
