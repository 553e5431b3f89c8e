/*
 * Carries a GET to the engine's client and copies the outcome into a plain HttpFetchResult, so
 * callers need no engine types.
 */
#include "platform/engine/services/HttpClient.h"
#include "signin/IHttpFetch.h"

namespace kolvar::signin {

void HttpFetch::Get(const std::string& url, double timeoutSeconds,
                    std::function<void(const HttpFetchResult&)> done) {
    engine::HttpRequestOptions options;
    options.limits.timeoutSeconds = timeoutSeconds;
    options.limits.maxBodyBytes = 64 * 1024;  // a configuration is a few hundred bytes
    options.priority = engine::HttpPriority::High;
    // The callback owns done and does not capture this, so it does not touch the HttpFetch object
    // when the answer comes.
    client_->Get(url, options, [done = std::move(done)](const engine::HttpRequest& r) {
        HttpFetchResult result;
        result.status = r.Status();
        result.error = r.Error();
        result.body = r.Text();
        done(result);
    });
}

}  // namespace kolvar::signin
