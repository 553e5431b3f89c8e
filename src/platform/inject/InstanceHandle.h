#pragma once
// A process-wide handle to one live instance (the home screen's mediator, the shared sounds):
// weak and checked. The last setter wins; an instance going away clears it only if it still names
// that instance; a call through an empty handle does nothing but a debug line.

#include <string>
#include <utility>

#include "platform/base/Handle.h"
#include "platform/base/Log.h"

namespace kolvar::inject {

template <typename T>
class InstanceHandle {
public:
    explicit InstanceHandle(std::string name) : name_(std::move(name)) {}

    void Set(base::Handle<T> instance) { handle_ = std::move(instance); }
    void Set(T* instance) { handle_ = base::MakeHandle(instance); }
    // Clears only when the handle still names `instance`.
    void Clear(const T* instance) {
        if (instance && handle_.Raw() == instance) handle_.Reset();
    }

    T* Get() const { return handle_.Get(); }
    explicit operator bool() const { return handle_.Alive(); }
    base::Handle<T> Handle() const { return handle_; }

    // Runs `call(instance)` when the instance is alive; a debug line otherwise.
    template <typename F>
    void Call(F&& call) const {
        if (T* instance = handle_.Get()) {
            std::forward<F>(call)(*instance);
        } else {
            base::Log::Debug(name_, " is empty; call skipped");
        }
    }

private:
    std::string name_;
    base::Handle<T> handle_;
};

}  // namespace kolvar::inject
