/*
 * Moves and frees coroutine frames for routines, starts a routine when another awaits it, and
 * turns wait times into whole microseconds.
 */
#include "platform/engine/Routine.h"

#include <cmath>

#include "platform/engine/RoutineRunner.h"

namespace kolvar::engine {

bool RoutineHandle::Running() const {
    return state_ && !state_->done && state_->host && state_->host->alive;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(CoHandle awaiting) {
    RoutineRunner* runner = awaiting.promise().runner;
    if (!runner || !handle_) return false;
    bool finished = false;
    RoutineHandle inner = runner->StartNested(awaiting, std::move(*this), finished);
    if (finished) return false;  // ended inside its first step: carry on at once
    // Arm copies these once the awaiting step has suspended; owning the inner routine is what
    // makes End stop it together with its caller.
    awaiting.promise().wait = RoutineWait::Routine;
    awaiting.promise().awaited = inner.State();
    awaiting.promise().ownsAwaited = true;
    return true;
}

namespace routine_detail {

int64_t ToMicros(double seconds) {
    // The negated test also sends NaN to 0; 0.25 s gives 250000.
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}

}  // namespace routine_detail

}  // namespace kolvar::engine
