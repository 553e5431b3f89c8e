/*
 * Adapts the engine's HTTP requests to the polled download interface, with each wrapper sharing
 * ownership of its request.
 */
#include "connection/IPictureDownloader.h"

#include "platform/engine/services/HttpClient.h"

namespace kolvar::connection {

namespace {

class HttpPictureDownload : public IPictureDownload {
public:
    explicit HttpPictureDownload(std::shared_ptr<engine::HttpRequest> request)
        : request_(std::move(request)) {}
    bool IsDone() const override { return request_->IsDone(); }
    std::string Error() const override { return request_->Error(); }
    long Status() const override { return request_->Status(); }
    // The span is passed on without a copy, so keep the download while reading from it.
    std::span<const std::uint8_t> Bytes() const override { return request_->Bytes(); }
    void Abort() override { request_->Abort(); }

private:
    std::shared_ptr<engine::HttpRequest> request_;
};

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares HttpClient,
// and unique_ptr needs the complete type to delete it.
HttpPictureDownloader::HttpPictureDownloader() : http_(std::make_unique<engine::HttpClient>()) {}
HttpPictureDownloader::~HttpPictureDownloader() = default;

// Both limits travel with this one request, so downloads from the same client can use different
// sizes and timeouts.
std::shared_ptr<IPictureDownload> HttpPictureDownloader::Get(const std::string& url,
                                                             std::size_t maxBytes,
                                                             double timeoutSeconds) {
    engine::HttpRequestOptions options;
    options.limits.maxBodyBytes = maxBytes;
    options.limits.timeoutSeconds = timeoutSeconds;
    return std::make_shared<HttpPictureDownload>(http_->Get(url, options));
}

}  // namespace kolvar::connection
