/*
 * Shares text with a picture through two overloads: the texture form encodes the image, writes it
 * to the data folder and hands the path to the path form, which calls Sheet. Sheet and Encoder are
 * static, so one assignment serves all instances.
 */
#include "framework/ShareService.h"

#include <fstream>

#include "framework/Platform.h"
#include "platform/base/Log.h"

namespace kolvar::framework {

void ShareService::Share(const std::string& text, const std::string& imagePath,
                         const std::string& url, const std::string& subject) {
    if (Sheet)
        Sheet(text, imagePath, url, subject);
    else
        base::Log::Info("ShareService: no share sheet on this platform");
}

void ShareService::Share(const std::string& text, const engine::Texture& image,
                         const std::string& url, const std::string& subject) {
    const auto* device = Platform::Current().device;
    if (!device || !Encoder) {
        base::Log::Warning("ShareService: cannot write the picture to share");
        return;
    }
    const std::vector<uint8_t> png = Encoder->EncodePng(image);
    const std::filesystem::path path = device->DataFolder() / kScreenshotName;
    // The file name is fixed, so each share overwrites the picture of the previous one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // An empty encoding counts as a failure too; by then the old file has already been truncated.
    if (!out || png.empty()) {
        base::Log::Warning("ShareService: cannot write the picture to share");
        return;
    }
    // Closing flushes the buffered bytes before the sheet is given the path.
    out.close();
    Share(text, path.string(), url, subject);
}

void ShareServiceConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                   inject::MediationBinder&) {
    injection.BindSingleton<IShareService, ShareService>(inject::Sharing::Shared);
}

}  // namespace kolvar::framework
