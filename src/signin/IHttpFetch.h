#pragma once
// One HTTP GET with a completion on the main thread. A seam so tests can answer by hand.

#include <functional>
#include <memory>
#include <string>

namespace kolvar::engine {
class HttpClient;
}

namespace kolvar::signin {

struct HttpFetchResult {
    long status = 0;    // 0 when no response arrived
    std::string error;  // transport error; empty on success
    std::string body;
};

class IHttpFetch {
public:
    virtual ~IHttpFetch() = default;
    virtual void Get(const std::string& url, double timeoutSeconds,
                     std::function<void(const HttpFetchResult&)> done) = 0;
};

// Over the engine's HTTP client.
class HttpFetch : public IHttpFetch {
public:
    explicit HttpFetch(std::shared_ptr<engine::HttpClient> client) : client_(std::move(client)) {}
    void Get(const std::string& url, double timeoutSeconds,
             std::function<void(const HttpFetchResult&)> done) override;

private:
    std::shared_ptr<engine::HttpClient> client_;
};

}  // namespace kolvar::signin
