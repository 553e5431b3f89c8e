#pragma once
// Locked FIFO between the network thread and the main thread. Bounded: Push refuses once the
// capacity is reached; PushAlways exists for the one closing item that must get through.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace kolvar::gameserver {

template <typename T>
class EventQueue {
public:
    explicit EventQueue(size_t capacity) : capacity_(capacity) {}

    bool Push(T item) {
        std::lock_guard lock(mutex_);
        if (items_.size() >= capacity_) return false;
        items_.push_back(std::move(item));
        return true;
    }

    void PushAlways(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    // Moves out everything queued at the call, in order; later pushes wait for the next call.
    size_t DrainInto(std::vector<T>& out) {
        std::lock_guard lock(mutex_);
        const size_t n = items_.size();
        for (auto& item : items_) out.push_back(std::move(item));
        items_.clear();
        return n;
    }

    size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

    size_t Capacity() const { return capacity_; }

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace kolvar::gameserver
