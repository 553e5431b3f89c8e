#pragma once
// The lifetime a tween or delayed call is bound to: a handle to an object, component or mediator,
// or explicitly the whole process. A tween whose owner is gone dies silently at its next step.

#include <memory>

#include "platform/base/Handle.h"

namespace kolvar::tween {

class Owner {
public:
    // An empty owner is dead from the start: whatever is bound to it never runs.
    Owner() = default;

    template <typename T>
    Owner(const base::Handle<T>& handle)  // NOLINT(google-explicit-constructor): handles convert
        : cell_(handle.Get() ? handle.Cell() : nullptr) {}

    // For the few timers that belong to nobody.
    static Owner Process() {
        Owner owner;
        owner.process_ = true;
        return owner;
    }

    bool Alive() const { return process_ || (cell_ && cell_->alive); }
    bool IsProcess() const { return process_; }
    // Identity of the named target; the same for every handle to it, whatever its static type.
    const void* Key() const {
        return process_ ? static_cast<const void*>(&kProcessKey) : cell_.get();
    }
    bool operator==(const Owner& other) const { return Key() == other.Key(); }

private:
    static constexpr char kProcessKey = 0;
    std::shared_ptr<const base::HandleCell> cell_;
    bool process_ = false;
};

}  // namespace kolvar::tween
