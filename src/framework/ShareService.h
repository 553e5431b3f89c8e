#pragma once
// The share sheet: hands a text, a picture, an address and a subject to the platform. The picture
// form writes the PNG to "screenshot.png" in the data folder first. Nothing binds or calls it in
// this client; ShareServiceConfig exists for the platform that has a share sheet.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/Texture.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::framework {

class IShareService {
public:
    virtual ~IShareService() = default;
    virtual void Share(const std::string& text, const std::string& imagePath,
                       const std::string& url, const std::string& subject) = 0;
    virtual void Share(const std::string& text, const engine::Texture& image,
                       const std::string& url, const std::string& subject) = 0;
};

class ShareService : public IShareService {
public:
    static constexpr const char* kScreenshotName = "screenshot.png";
    // The platform's share sheet; logs what would be shared when none is installed.
    static inline std::function<void(const std::string&, const std::string&, const std::string&,
                                     const std::string&)>
        Sheet;
    static inline engine::IImageEncoder* Encoder = nullptr;

    void Share(const std::string& text, const std::string& imagePath, const std::string& url,
               const std::string& subject) override;
    void Share(const std::string& text, const engine::Texture& image, const std::string& url,
               const std::string& subject) override;
};

struct ShareServiceConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
