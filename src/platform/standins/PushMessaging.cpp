/*
 * Runs each readiness result, token and message on a thread of its own, started by OnWorker and
 * kept in one list until Join collects it. Handlers are copied out under the mutex and called with
 * it released, so a handler may call Subscribe or SetHandlers without deadlocking. Separate
 * deliveries have no fixed order among themselves.
 */
#include "platform/standins/PushMessaging.h"

namespace kolvar::standins {

PushMessagingStandIn::~PushMessagingStandIn() {
    Join();
}

void PushMessagingStandIn::OnWorker(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back(std::move(work));
}

void PushMessagingStandIn::Join() {
    std::vector<std::thread> workers;
    {
        // Swapped out under the lock but joined outside it, since a running callback may itself
        // need the mutex.
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
}

void PushMessagingStandIn::CheckReadiness(std::function<void(bool, const std::string&)> done) {
    // Copied on the calling thread, so changing the script later does not alter a result already
    // on its way.
    bool ok = available;
    std::string name = status;
    OnWorker([done = std::move(done), ok, name] { done(ok, name); });
}

void PushMessagingStandIn::SetHandlers(std::function<void(const std::string&)> onToken,
                                       std::function<void(const std::string&)> onMessage) {
    std::lock_guard lock(mutex_);
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    ++registrations;
}

void PushMessagingStandIn::ClearHandlers() {
    std::lock_guard lock(mutex_);
    onToken_ = nullptr;
    onMessage_ = nullptr;
    ++unregistrations;
}

void PushMessagingStandIn::Subscribe(const std::string& topic) {
    std::lock_guard lock(mutex_);
    subscriptions_.push_back(topic);
}

std::vector<std::string> PushMessagingStandIn::Subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
}

void PushMessagingStandIn::SendToken(const std::string& token) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        // The worker gets its own copy, so a delivery already begun still reaches the handler
        // after ClearHandlers.
        handler = onToken_;
    }
    if (handler) OnWorker([handler, token] { handler(token); });
}

void PushMessagingStandIn::SendMessage(const std::string& message) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onMessage_;
    }
    if (handler) OnWorker([handler, message] { handler(message); });
}

}  // namespace kolvar::standins
