#pragma once
// HTTP downloads and uploads on one worker thread (libcurl's multi interface). Requests are made
// on the main thread; the worker writes each result and then sets its completion flag, and the
// main thread reads a result only after IsDone() returned true (once a frame, or in the
// completion callback, which runs on the main thread through MainThread::Post).
//
// Only http and https are fetched (anything else fails at once, and curl is told the same), and
// redirects are not followed: a 3xx is reported as its status. Success means no transport error;
// the status is the caller's to judge.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kolvar::engine {

struct HttpLimits {
    double timeoutSeconds = 20.0;           // the whole transfer, connect included
    size_t maxBodyBytes = 8 * 1024 * 1024;  // of the response body
    size_t maxHeaderBytes = 32 * 1024;      // of all response headers
};

// A hint only: transfers are not reordered today.
enum class HttpPriority { Normal, High };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestOptions {
    HttpLimits limits;
    HttpPriority priority = HttpPriority::Normal;
    HttpHeaders headers;
};

class HttpRequest;
class HttpWorker;
// Runs on the main thread once the request is done, unless it was aborted first.
using HttpCompletion = std::function<void(const HttpRequest&)>;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // The completion flag; everything below reads as empty until it is true.
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Done without a transport error (whatever the status).
    bool Succeeded() const { return IsDone() && error_.empty(); }
    // Empty for none.
    const std::string& Error() const;
    // 0 when no response arrived.
    long Status() const;
    const std::string& Text() const;
    std::span<const uint8_t> Bytes() const;

    const std::string& Url() const { return url_; }
    bool IsPost() const { return post_; }
    HttpPriority Priority() const { return priority_; }

    // For owners that go away: stops the transfer soon and drops the completion callback. The
    // request then ends with the error "aborted" (unless it had finished already).
    void Abort();
    bool IsAborted() const { return abortRequested_.load(std::memory_order_acquire); }

private:
    friend class HttpClient;
    friend class HttpWorker;
    HttpRequest() = default;

    // Set on the main thread before the request is handed to the worker; constant afterwards.
    std::string url_;
    bool post_ = false;
    std::string requestBody_;
    HttpHeaders headers_;
    HttpLimits limits_;
    HttpPriority priority_ = HttpPriority::Normal;
    bool hasCompletion_ = false;
    std::weak_ptr<HttpWorker> worker_;
    // Main thread only.
    HttpCompletion completion_;

    // Written by the worker before done_ is set.
    std::string body_;
    std::string error_;
    long status_ = 0;
    size_t headerBytes_ = 0;
    bool bodyTooLarge_ = false;
    bool headersTooLarge_ = false;
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    char errorBuffer_[256] = {};

    std::atomic<bool> done_{false};
    std::atomic<bool> abortRequested_{false};
};

class HttpClient {
public:
    HttpClient();
    // Stops the worker; unfinished requests end with an error and without callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(std::string url, HttpRequestOptions options = {},
                                     HttpCompletion completion = {});
    std::shared_ptr<HttpRequest> Post(std::string url, std::vector<uint8_t> body,
                                      HttpRequestOptions options = {},
                                      HttpCompletion completion = {});

private:
    std::shared_ptr<HttpRequest> Start(std::string url, bool post, std::string body,
                                       HttpRequestOptions options, HttpCompletion completion);

    std::shared_ptr<HttpWorker> worker_;
};

// Percent-encodes a query value: everything but A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string PercentEncode(std::string_view value);

}  // namespace kolvar::engine
