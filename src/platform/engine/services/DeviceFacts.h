#pragma once
// What the client knows about the device it runs on. The renderer sets the screen size and
// applies full-screen changes; tests use TestDeviceFacts and set every fact per case.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/services/DataFolder.h"

namespace kolvar::engine {

enum class SystemLanguage {
    Unknown,
    Arabic,
    Chinese,
    Dutch,
    English,
    French,
    German,
    Greek,
    Italian,
    Japanese,
    Korean,
    Polish,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
};

// The English name of the language ("Turkish"), which also names its catalogue; "Unknown".
const char* SystemLanguageName(SystemLanguage language);
// From a POSIX locale value such as "tr_TR.UTF-8" or "en"; Unknown for "C", "POSIX" and others.
SystemLanguage LanguageFromLocale(std::string_view locale);
// LC_ALL, else LC_MESSAGES, else LANG, the first one set, as POSIX ranks them.
SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& env = ProcessEnvironment);

class IDeviceFacts {
public:
    virtual ~IDeviceFacts() = default;

    virtual std::string ApplicationIdentifier() const = 0;
    virtual std::string DeviceIdentifier() const = 0;
    virtual SystemLanguage Language() const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void SetScreenSize(int width, int height) = 0;
    virtual std::filesystem::path DataFolder() const = 0;
    virtual std::string PlatformName() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    // True where no ad platform exists (the desktop); interstitials check it.
    virtual bool NoAdPlatformAvailable() const = 0;
};

class DeviceFacts final : public IDeviceFacts {
public:
    static constexpr const char* kApplicationIdentifier = "com.kolvar.client";
    static constexpr const char* kDeviceIdFileName = "device-id";

    // Reads (or makes once) the device identifier kept in the data folder, and the language from
    // the environment.
    explicit DeviceFacts(std::filesystem::path dataFolder,
                         const EnvironmentLookup& env = ProcessEnvironment);

    std::string ApplicationIdentifier() const override { return kApplicationIdentifier; }
    std::string DeviceIdentifier() const override { return deviceId_; }
    SystemLanguage Language() const override { return language_; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void SetScreenSize(int width, int height) override;
    std::filesystem::path DataFolder() const override { return dataFolder_; }
    std::string PlatformName() const override { return "android"; }
    bool IsFullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool fullScreen) override;
    bool NoAdPlatformAvailable() const override { return true; }

    // The renderer applies full-screen changes to the window.
    void OnFullScreenChanged(std::function<void(bool)> apply) {
        applyFullScreen_ = std::move(apply);
    }

private:
    std::filesystem::path dataFolder_;
    std::string deviceId_;
    SystemLanguage language_ = SystemLanguage::Unknown;
    int width_ = 0;
    int height_ = 0;
    bool fullScreen_ = false;
    std::function<void(bool)> applyFullScreen_;
};

// Every fact is a plain field that tests set.
class TestDeviceFacts final : public IDeviceFacts {
public:
    std::string applicationIdentifier = DeviceFacts::kApplicationIdentifier;
    std::string deviceIdentifier = "test-device";
    SystemLanguage language = SystemLanguage::Turkish;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::filesystem::path dataFolder;
    std::string platformName = "android";
    bool fullScreen = false;
    bool noAdPlatformAvailable = true;

    std::string ApplicationIdentifier() const override { return applicationIdentifier; }
    std::string DeviceIdentifier() const override { return deviceIdentifier; }
    SystemLanguage Language() const override { return language; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void SetScreenSize(int width, int height) override {
        screenWidth = width;
        screenHeight = height;
    }
    std::filesystem::path DataFolder() const override { return dataFolder; }
    std::string PlatformName() const override { return platformName; }
    bool IsFullScreen() const override { return fullScreen; }
    void SetFullScreen(bool value) override { fullScreen = value; }
    bool NoAdPlatformAvailable() const override { return noAdPlatformAvailable; }
};

// The identifier stored in <folder>/device-id: 32 lower-case hex digits, made once and kept.
// A file that does not hold one is replaced. When the folder cannot be written the identifier
// holds for this run only (logged).
std::string LoadOrCreateDeviceIdentifier(const std::filesystem::path& dataFolder);

}  // namespace kolvar::engine
