#pragma once
// Handle to a delayed call. Weak: every call on an ended or freed call does nothing.

#include "platform/base/Handle.h"
#include "platform/tween/detail/DelayCore.h"

namespace kolvar::tween {

class DelayedCall {
public:
    DelayedCall() = default;
    explicit DelayedCall(base::Handle<detail::DelayCore> core) : core_(std::move(core)) {}

    // Ends without calling.
    void Kill() {
        if (auto* c = core_.Get()) c->Kill();
    }
    // Calls now, once, and ends (a repeating call too).
    void Complete() {
        if (auto* c = core_.Get()) c->Complete();
    }
    bool IsActive() const {
        auto* c = core_.Get();
        return c && c->Live();
    }

private:
    base::Handle<detail::DelayCore> core_;
};

}  // namespace kolvar::tween
