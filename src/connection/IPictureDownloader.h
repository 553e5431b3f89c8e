#pragma once
// Picture downloads as the profile-picture queue sees them: started, then polled once a frame.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kolvar::engine {
class HttpClient;
}

namespace kolvar::connection {

class IPictureDownload {
public:
    virtual ~IPictureDownload() = default;
    virtual bool IsDone() const = 0;
    // Empty on success.
    virtual std::string Error() const = 0;
    virtual long Status() const = 0;
    virtual std::span<const std::uint8_t> Bytes() const = 0;
    virtual void Abort() = 0;
};

class IPictureDownloader {
public:
    virtual ~IPictureDownloader() = default;
    virtual std::shared_ptr<IPictureDownload> Get(const std::string& url, std::size_t maxBytes,
                                                  double timeoutSeconds) = 0;
};

// Over the engine's HTTP client (one worker thread, libcurl).
class HttpPictureDownloader : public IPictureDownloader {
public:
    HttpPictureDownloader();
    ~HttpPictureDownloader() override;
    std::shared_ptr<IPictureDownload> Get(const std::string& url, std::size_t maxBytes,
                                          double timeoutSeconds) override;

private:
    std::unique_ptr<engine::HttpClient> http_;
};

}  // namespace kolvar::connection
