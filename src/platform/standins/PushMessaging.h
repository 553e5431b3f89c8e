#pragma once
// The push-messaging library as the client sees it: a readiness check, token and message events,
// topic subscription. Events may come from a worker thread; receivers hand them to the main
// thread themselves. Device tokens are never logged.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kolvar::standins {

class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;
    // done(available, statusName), possibly on another thread.
    virtual void CheckReadiness(std::function<void(bool, const std::string&)> done) = 0;
    virtual void SetHandlers(std::function<void(const std::string& token)> onToken,
                             std::function<void(const std::string& message)> onMessage) = 0;
    virtual void ClearHandlers() = 0;
    virtual void Subscribe(const std::string& topic) = 0;
};

// Scripted readiness, tokens and messages, delivered from a worker thread.
class PushMessagingStandIn final : public IPushMessaging {
public:
    ~PushMessagingStandIn() override;

    void CheckReadiness(std::function<void(bool, const std::string&)> done) override;
    void SetHandlers(std::function<void(const std::string&)> onToken,
                     std::function<void(const std::string&)> onMessage) override;
    void ClearHandlers() override;
    void Subscribe(const std::string& topic) override;

    // Script: readiness result, and tokens / messages sent from a worker thread.
    bool available = true;
    std::string status = "Available";
    void SendToken(const std::string& token);
    void SendMessage(const std::string& message);
    // Waits for every worker delivery so far.
    void Join();

    // Record (guarded; read after Join()).
    std::vector<std::string> Subscriptions() const;
    int registrations = 0;
    int unregistrations = 0;

private:
    void OnWorker(std::function<void()> work);

    mutable std::mutex mutex_;
    std::function<void(const std::string&)> onToken_;
    std::function<void(const std::string&)> onMessage_;
    std::vector<std::string> subscriptions_;
    std::vector<std::thread> workers_;
};

}  // namespace kolvar::standins
