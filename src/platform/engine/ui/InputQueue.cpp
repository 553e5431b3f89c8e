/*
 * Collects input events under a mutex, so pushing and draining may happen on different threads;
 * Drain takes the whole batch in one swap.
 */
#include "platform/engine/ui/InputQueue.h"

#include "platform/base/Log.h"

namespace kolvar::engine {

InputQueue& InputQueue::Default() {
    static InputQueue queue;
    return queue;
}

bool InputQueue::Push(InputEvent event) {
    std::lock_guard lock(mutex_);
    if (events_.size() >= kMaxQueuedInput) {
        if (!warned_) base::Log::Warning("Input: queue full, events dropped");
        warned_ = true;
        return false;
    }
    events_.push_back(std::move(event));
    return true;
}

std::vector<InputEvent> InputQueue::Drain() {
    std::lock_guard lock(mutex_);
    std::vector<InputEvent> out;
    out.swap(events_);
    // Lets the next overflow be logged again, so at most one warning appears between two drains.
    warned_ = false;
    return out;
}

size_t InputQueue::Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

}  // namespace kolvar::engine
