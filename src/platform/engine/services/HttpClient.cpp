/*
 * Carries out HTTP requests on one worker thread while callers stay on the main thread. Start
 * checks the address and headers, then queues the request; the worker takes it up, gives it a curl
 * handle and drives all transfers through one multi handle. Every ending on the worker goes
 * through Finish, which frees the curl objects, stores the error and sets the completion flag
 * last. Callbacks are posted back to the main thread. A request's plain fields have no lock of
 * their own: they are handed over by the queue's mutex on the way in and by the completion flag on
 * the way out.
 */
#include "platform/engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"

namespace kolvar::engine {

namespace {

// The accessors return references, so an unfinished request needs a lasting empty string to point
// at; handing out its real fields would expose them while the worker writes.
const std::string kEmpty;

// Both the HttpClient constructor and PercentEncode may come first, so each calls this; call_once
// lets the global set-up run a single time.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct UrlParts {
    std::string scheme;
    std::string printable;  // scheme://host[:port]/path: no credentials, no query
};

// None when the address does not parse.
std::optional<UrlParts> ParseUrl(const std::string& url) {
    CURLU* handle = curl_url();
    if (!handle) return std::nullopt;
    std::optional<UrlParts> parts;
    // Schemes curl does not know are let through here, so that Start can report "unsupported
    // scheme: foo" instead of a malformed address.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        char* path = nullptr;
        curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(handle, CURLUPART_HOST, &host, 0);
        curl_url_get(handle, CURLUPART_PORT, &port, 0);
        curl_url_get(handle, CURLUPART_PATH, &path, 0);
        if (scheme) {
            parts = UrlParts{};
            parts->scheme = Lower(scheme);
            parts->printable = parts->scheme + "://" + (host ? host : "") +
                               (port ? std::string(":") + port : "") + (path ? path : "");
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
        curl_free(path);
    }
    curl_url_cleanup(handle);
    return parts;
}

// A name must have at least one character; "X-Trace" passes, "X Trace" fails on the space.
bool IsHeaderToken(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

// A line break would end the header early and begin another, and a zero byte would cut the text
// short when it goes to curl as a C string. An empty value passes.
bool IsHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

// The worker thread and its multi handle. Requests reach it through a locked queue and leave it
// through their completion flags and MainThread::Post.
class HttpWorker {
public:
    // curl may write up to CURL_ERROR_SIZE bytes into this buffer.
    static_assert(sizeof(HttpRequest::errorBuffer_) >= CURL_ERROR_SIZE);

    HttpWorker() {
        multi_ = curl_multi_init();
        // Started in the constructor body, when the mutex, the queue and multi_ that Run uses all
        // exist.
        thread_ = std::thread([this] { Run(); });
    }

    ~HttpWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        // Ends a poll in progress, so the worker sees stopping_ without waiting out its timeout.
        // The multi handle may only be cleaned up after the join, since Run uses it until it
        // returns.
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        // Released here, on the owner's thread, with whatever their callbacks hold.
        leftovers_.clear();
    }

    void Submit(std::shared_ptr<HttpRequest> request) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(request));
        }
        curl_multi_wakeup(multi_);
    }

    void Wake() { curl_multi_wakeup(multi_); }

private:
    // Each round takes the queue, starts or drops the arrivals, removes aborted transfers, lets
    // curl work, collects finished transfers and then sleeps in poll. The map holds a shared
    // pointer for each running transfer, because curl itself keeps only raw pointers to the
    // request.
    void Run() {
        std::map<CURL*, std::shared_ptr<HttpRequest>> active;
        for (;;) {
            std::deque<std::shared_ptr<HttpRequest>> arrived;
            bool stopping;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Swapping empties the shared queue in one step, so the lock is not held while
                // transfers are set up.
                arrived.swap(incoming_);
                stopping = stopping_;
            }
            if (stopping) {
                for (auto& request : arrived) {
                    Finish(*request, "HTTP client stopped", false);
                    leftovers_.push_back(std::move(request));
                }
                for (auto& [easy, request] : active) {
                    // A handle has to leave the multi handle before Finish frees it; the abort and
                    // completion paths below keep the same order.
                    curl_multi_remove_handle(multi_, easy);
                    Finish(*request, "HTTP client stopped", false);
                    leftovers_.push_back(std::move(request));
                }
                return;
            }
            for (auto& request : arrived) {
                // Aborted while still queued: it ends without a curl handle ever being made.
                if (request->IsAborted()) {
                    Finish(*request, "aborted", false);
                } else if (CURL* easy = Prepare(*request)) {
                    curl_multi_add_handle(multi_, easy);
                    active.emplace(easy, std::move(request));
                } else {
                    Finish(*request, "cannot start the transfer", true);
                }
            }
            for (auto it = active.begin(); it != active.end();) {
                if (it->second->IsAborted()) {
                    curl_multi_remove_handle(multi_, it->first);
                    Finish(*it->second, "aborted", false);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The message belongs to curl and is no longer valid once the handle is removed,
                // so the handle and result are copied out first.
                CURL* easy = message->easy_handle;
                CURLcode code = message->data.result;
                auto it = active.find(easy);
                if (it == active.end()) continue;
                std::shared_ptr<HttpRequest> request = std::move(it->second);
                active.erase(it);
                curl_multi_remove_handle(multi_, easy);
                Complete(*request, code);
            }
            // A wakeup sent after the queue was read is remembered by curl and makes this call
            // return at once, so a new request or an abort does not wait for the 1000 ms to pass.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        size_t n = size * count;
        // Checked before appending, so the body stays within the limit: with 8380000 bytes held
        // and 8388608 allowed, a further 16384 would make 8396384 and is refused. Returning 0 for
        // a non-empty chunk makes curl fail the transfer, and the flag tells Complete why.
        if (request->body_.size() + n > request->limits_.maxBodyBytes) {
            request->bodyTooLarge_ = true;
            return 0;
        }
        request->body_.append(data, n);
        return n;
    }

    static size_t OnHeader(char*, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        size_t n = size * count;
        // Only sizes are added up, over all header lines of the response; the contents are not
        // kept.
        request->headerBytes_ += n;
        if (request->headerBytes_ > request->limits_.maxHeaderBytes) {
            request->headersTooLarge_ = true;
            return 0;
        }
        return n;
    }

    static CURL* Prepare(HttpRequest& request) {
        CURL* easy = curl_easy_init();
        if (!easy) return nullptr;
        const HttpLimits& limits = request.limits_;
        // At least 1 ms (0 would mean none) and at most a day; NaN counts as the shortest.
        double ms = limits.timeoutSeconds * 1000.0;
        // 0.5 seconds gives 500 ms, 0.0004 gives 1 ms, and 100000 seconds is held to 86400000 ms.
        long timeoutMs = (ms >= 1.0) ? static_cast<long>(std::min(ms, 86400000.0)) : 1L;
        curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for timeouts, which would affect the whole multi-threaded
        // process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Lets curl refuse a body whose announced length is too large before reading it; OnBody
        // covers responses that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(limits.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpWorker::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpWorker::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer_);
        curl_slist* list = nullptr;
        for (const auto& [name, value] : request.headers_)
            list = curl_slist_append(list, (name + ": " + value).c_str());
        if (request.post_) {
            // No "Expect: 100-continue" round trip before the body.
            list = curl_slist_append(list, "Expect:");
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.requestBody_.size()));
            // curl does not copy this data, so requestBody_ must stay unchanged until the handle
            // is freed. The explicit size above allows zero bytes in the body.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.requestBody_.data());
        }
        if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        // curl uses the list during the transfer without copying it, so it is kept here for Finish
        // to free.
        request.headerList_ = list;
        request.easy_ = easy;
        return easy;
    }

    static void Complete(HttpRequest& request, CURLcode code) {
        CURL* easy = static_cast<CURL*>(request.easy_);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        request.status_ = status;
        std::string error;
        // The size flags are tested before the curl code, because a refused chunk reaches curl as
        // a mere write error and would hide the real cause.
        if (request.bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            error = "body exceeds " + std::to_string(request.limits_.maxBodyBytes) + " bytes";
        } else if (request.headersTooLarge_) {
            error = "headers exceed " + std::to_string(request.limits_.maxHeaderBytes) + " bytes";
        } else if (code != CURLE_OK) {
            error = curl_easy_strerror(code);
            if (request.errorBuffer_[0]) error += std::string(": ") + request.errorBuffer_;
        }
        // A partial body is dropped, while the status already received is kept.
        if (!error.empty()) request.body_.clear();
        Finish(request, error, true);
    }

    // Also takes requests that never got a handle, whose pointers are still null. Aborts are
    // expected and not logged.
    static void Finish(HttpRequest& request, const std::string& error, bool notify) {
        if (request.easy_) curl_easy_cleanup(static_cast<CURL*>(request.easy_));
        if (request.headerList_) curl_slist_free_all(static_cast<curl_slist*>(request.headerList_));
        request.easy_ = nullptr;
        request.headerList_ = nullptr;
        request.error_ = error;
        if (!error.empty() && error != "aborted") {
            auto parts = ParseUrl(request.url_);
            base::Log::Warning("HTTP ", request.post_ ? "POST " : "GET ",
                               parts ? parts->printable : "?", " failed: ", error);
        }
        // Must follow every write to the result: the release store pairs with the acquire load in
        // IsDone, so a reader that sees true also sees the fields above.
        request.done_.store(true, std::memory_order_release);
        if (notify && request.hasCompletion_) NotifyLater(request);
    }

public:
    static void NotifyLater(HttpRequest& request);

private:
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<HttpRequest>> incoming_;
    bool stopping_ = false;
    std::vector<std::shared_ptr<HttpRequest>> leftovers_;  // worker-written, then read after join
};

HttpRequest::~HttpRequest() = default;

const std::string& HttpRequest::Error() const {
    return IsDone() ? error_ : kEmpty;
}
long HttpRequest::Status() const {
    return IsDone() ? status_ : 0;
}
const std::string& HttpRequest::Text() const {
    return IsDone() ? body_ : kEmpty;
}
std::span<const uint8_t> HttpRequest::Bytes() const {
    // The view points into the request's own body, so it is valid only as long as the request is.
    const std::string& body = Text();
    return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

void HttpRequest::Abort() {
    assert(base::MainThread::IsMainThread());
    // Cleared even when the request is done, so a callback already posted but not yet run is
    // dropped too. A second call stops at the exchange below.
    completion_ = nullptr;
    if (IsDone() || abortRequested_.exchange(true, std::memory_order_acq_rel)) return;
    if (auto worker = worker_.lock()) worker->Wake();
}

HttpClient::HttpClient() {
    InitCurlOnce();
    worker_ = std::make_shared<HttpWorker>();
}

// Releases the worker, whose destructor joins the thread, so this waits until unfinished requests
// have been ended.
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpRequestOptions options,
                                             HttpCompletion completion) {
    return Start(std::move(url), false, {}, std::move(options), std::move(completion));
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string url, std::vector<uint8_t> body,
                                              HttpRequestOptions options,
                                              HttpCompletion completion) {
    return Start(std::move(url), true, std::string(body.begin(), body.end()), std::move(options),
                 std::move(completion));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string url, bool post, std::string body,
                                               HttpRequestOptions options,
                                               HttpCompletion completion) {
    assert(base::MainThread::IsMainThread());
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = std::move(url);
    request->post_ = post;
    request->requestBody_ = std::move(body);
    request->headers_ = std::move(options.headers);
    request->limits_ = options.limits;
    request->priority_ = options.priority;
    // The worker reads this flag instead of completion_, which the main thread may clear at any
    // moment. It has to be taken before the callback is moved on the next line.
    request->hasCompletion_ = static_cast<bool>(completion);
    request->completion_ = std::move(completion);
    // A weak pointer, so a request that outlives the client does not keep the worker alive; Abort
    // then finds nothing to wake.
    request->worker_ = worker_;

    std::string refusal;
    auto parts = ParseUrl(request->url_);
    if (!parts) {
        refusal = "malformed address";
    } else if (parts->scheme != "http" && parts->scheme != "https") {
        refusal = "unsupported scheme: " + parts->scheme;
    } else {
        for (const auto& [name, value] : request->headers_)
            if (!IsHeaderToken(name) || !IsHeaderValue(value)) refusal = "invalid request header";
    }
    if (!refusal.empty()) {
        // Fails at once, but still reports through the main-thread queue like any other end.
        request->error_ = refusal;
        base::Log::Warning("HTTP request refused: ", refusal);
        request->done_.store(true, std::memory_order_release);
        if (request->hasCompletion_) HttpWorker::NotifyLater(*request);
        return request;
    }
    // From here the worker may read the request, so every field must be set by now; the queue's
    // mutex makes those writes visible to it.
    worker_->Submit(request);
    return request;
}

void HttpWorker::NotifyLater(HttpRequest& request) {
    // The request stays alive until the main thread has run its callback.
    base::MainThread::Post([self = request.shared_from_this()] {
        // Moved out first, so a callback that calls Abort, which clears completion_, does not
        // destroy the function being run.
        HttpCompletion completion = std::move(self->completion_);
        self->completion_ = nullptr;
        if (completion && !self->IsAborted()) completion(*self);
    });
}

std::string PercentEncode(std::string_view value) {
    InitCurlOnce();
    // The returned buffer is curl's, so it is copied and then freed with curl_free. "a b&c"
    // becomes "a%20b%26c"; a failure gives an empty string.
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace kolvar::engine
