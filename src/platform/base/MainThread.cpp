/*
 * Callbacks from all threads gather in one process-wide queue guarded by a mutex, and Drain takes
 * the whole batch out and runs it without holding the lock.
 */
#include "platform/base/MainThread.h"

#include <atomic>

#include "platform/base/Log.h"

namespace kolvar::base {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;  // kept to reuse its capacity
    std::atomic<bool> bound{false};
    std::thread::id owner;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(TheQueue().mutex);
    TheQueue().pending.push_back(std::move(callback));
}

size_t MainThread::Drain() {
    Queue& q = TheQueue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.pending.empty()) return 0;
        // Swapping lets a callback call Post without deadlocking. With A and B queued, an A that
        // posts C still gives a count of 2, and C waits for the next Drain.
        q.running.swap(q.pending);
    }
    size_t count = q.running.size();
    for (auto& callback : q.running) {
        // A callback that throws is logged and still counted, and those behind it run.
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error("main-thread callback threw: ", e.what());
        } catch (...) {
            Log::Error("main-thread callback threw");
        }
    }
    // The list must be empty before the next swap, or old callbacks would go back into pending.
    q.running.clear();
    return count;
}

size_t MainThread::Pending() {
    std::lock_guard<std::mutex> lock(TheQueue().mutex);
    return TheQueue().pending.size();
}

void MainThread::BindToCurrentThread() {
    std::lock_guard<std::mutex> lock(TheQueue().mutex);
    TheQueue().owner = std::this_thread::get_id();
    TheQueue().bound = true;
}

bool MainThread::IsMainThread() {
    Queue& q = TheQueue();
    // Until a thread is bound, every thread passes as the main one.
    if (!q.bound) return true;
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.owner == std::this_thread::get_id();
}

}  // namespace kolvar::base
