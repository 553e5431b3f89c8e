#pragma once
// Resumable work as C++20 coroutines. A function returning Routine may co_await:
//   NextFrame{}                 the next frame's routine phase
//   WaitSeconds{s}              s seconds of game time (follows the time scale)
//   WaitRealSeconds{s}          s seconds of real time
//   EndOfFrame{}                the end of the current frame (after layout and drawing)
//   WaitUntil{predicate}        the first routine phase, from the next frame on, where it holds
//                               (an HTTP request's completion flag, any external completion)
//   WaitFor{handle}             another running routine's end
//   another Routine             started on the same host; waits for its end
// Every wait but EndOfFrame and the end of another routine lasts at least until the next frame.
// Start a routine with RoutineRunner::Start (or Component::StartRoutine): its first step runs
// inside that call. A nested routine is part of its caller: stopping the caller stops it.
//
// A coroutine lambda's captures live in the closure, not in the coroutine, so a capturing lambda
// called on the spot dangles at its first wait. Wrap it: MakeRoutine([=] () -> Routine { ... })
// keeps the closure inside the routine. What a routine reaches after a wait may be gone: hold
// handles and test them.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/base/Handle.h"

namespace kolvar::engine {

class RoutineRunner;
struct RoutineState;

// Names a started routine. Empty when the start failed.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    // Neither ended, stopped nor orphaned by its host's destruction.
    bool Running() const;
    explicit operator bool() const { return state_ != nullptr; }
    bool operator==(const RoutineHandle& other) const { return state_ == other.state_; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

enum class RoutineWait {
    None,
    NextFrame,
    GameSeconds,
    RealSeconds,
    EndOfFrame,
    Predicate,
    Routine
};

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Set by the awaited object; read by the runner after the step.
        RoutineWait wait = RoutineWait::None;
        int64_t waitMicros = 0;
        std::function<bool()> predicate;
        std::shared_ptr<RoutineState> awaited;
        bool ownsAwaited = false;  // a nested routine, stopped with this one
        std::exception_ptr error;
        RoutineRunner* runner = nullptr;
        base::Handle<base::Trackable> host;
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    // Gives up the coroutine; the runner owns it from then on.
    CoHandle Release() {
        CoHandle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine starts it on the awaiting routine's host and waits for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(CoHandle awaiting);
    void await_resume() const noexcept {}

private:
    explicit Routine(CoHandle handle) : handle_(handle) {}
    CoHandle handle_;
};

namespace routine_detail {
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
int64_t ToMicros(double seconds);
}  // namespace routine_detail

struct NextFrame : routine_detail::SimpleWait {
    void await_suspend(Routine::CoHandle h) const noexcept {
        h.promise().wait = RoutineWait::NextFrame;
    }
};

struct EndOfFrame : routine_detail::SimpleWait {
    void await_suspend(Routine::CoHandle h) const noexcept {
        h.promise().wait = RoutineWait::EndOfFrame;
    }
};

struct WaitSeconds : routine_detail::SimpleWait {
    double seconds = 0;
    explicit WaitSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::CoHandle h) const {
        h.promise().wait = RoutineWait::GameSeconds;
        h.promise().waitMicros = routine_detail::ToMicros(seconds);
    }
};

struct WaitRealSeconds : routine_detail::SimpleWait {
    double seconds = 0;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::CoHandle h) const {
        h.promise().wait = RoutineWait::RealSeconds;
        h.promise().waitMicros = routine_detail::ToMicros(seconds);
    }
};

struct WaitUntil : routine_detail::SimpleWait {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::CoHandle h) {
        h.promise().wait = RoutineWait::Predicate;
        h.promise().predicate = std::move(predicate);
    }
};

struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle r) : routine(std::move(r)) {}
    bool await_ready() const noexcept { return !routine.Running(); }
    void await_suspend(Routine::CoHandle h) const {
        h.promise().wait = RoutineWait::Routine;
        h.promise().awaited = routine.State();
    }
    void await_resume() const noexcept {}
};

// Keeps a coroutine lambda (and its captures) alive for as long as the routine it makes runs.
template <typename F>
Routine MakeRoutine(F body) {
    co_await body();
}

}  // namespace kolvar::engine
