#pragma once
// Weak, checked handles. Whatever outlives the current call (a tween, a delayed call, a promise
// handler, a routine, a process-wide handle) holds a Handle and tests it before use: Get() is null
// once the target is gone, and a handle never comes back to life. Reaching through a dead handle
// with * or -> is a fault in the caller: it stops the process with a log line rather than touching
// freed memory.

#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>

namespace kolvar::base {

// Logs that a dead or empty handle of `type` was reached through, and aborts.
[[noreturn]] void DeadHandleReached(const char* type);

// The liveness cell shared by a target and every handle to it.
struct HandleCell {
    bool alive = true;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(std::shared_ptr<const HandleCell> cell, T* target)
        : cell_(std::move(cell)), target_(target) {}

    // A handle to a derived type converts to a handle to its base.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : cell_(other.Cell()), target_(other.Raw()) {}

    T* Get() const { return (cell_ && cell_->alive) ? target_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() {
        cell_.reset();
        target_ = nullptr;
    }

    // Down-cast; empty when the target is not a U.
    template <typename U>
    Handle<U> As() const {
        if (!Alive()) return {};
        U* u = dynamic_cast<U*>(target_);
        return u ? Handle<U>(cell_, u) : Handle<U>();
    }

    // Two handles are equal when they name the same target (dead handles to one target stay equal).
    template <typename U>
    bool operator==(const Handle<U>& other) const {
        return cell_ == other.Cell() &&
               static_cast<const void*>(target_) == static_cast<const void*>(other.Raw());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<const HandleCell>& Cell() const { return cell_; }
    T* Raw() const { return target_; }

private:
    T* Checked() const {
        T* target = Get();
        if (!target) DeadHandleReached(typeid(T).name());
        return target;
    }

    std::shared_ptr<const HandleCell> cell_;
    T* target_ = nullptr;
};

// Base of anything handles can name. Invalidate() ends every handle early (a scene object calls
// it once its destruction hooks have run); the destructor does it at the latest.
class Trackable {
public:
    Trackable() : cell_(std::make_shared<HandleCell>()) {}
    Trackable(const Trackable&) : cell_(std::make_shared<HandleCell>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { cell_->alive = false; }

    bool IsAlive() const { return cell_->alive; }
    void Invalidate() { cell_->alive = false; }

    template <typename T>
    Handle<T> HandleOf(T* self) const {
        return Handle<T>(cell_, self);
    }

protected:
    const std::shared_ptr<HandleCell>& LifetimeCell() const { return cell_; }

private:
    std::shared_ptr<HandleCell> cell_;
};

// Handle of a trackable object, typed as the object's static type.
template <typename T>
Handle<T> MakeHandle(T* target) {
    if (!target) return {};
    return target->HandleOf(target);
}

}  // namespace kolvar::base

template <typename T>
struct std::hash<kolvar::base::Handle<T>> {
    size_t operator()(const kolvar::base::Handle<T>& h) const noexcept {
        return std::hash<const void*>()(h.Cell().get());
    }
};
