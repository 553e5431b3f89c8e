#pragma once
// What the connection needs of the application around it: the facts sent with the login and the
// master volume. The framework implements it over its root component, localization and audio
// model; tests and development runs use ConnectionHostValues.

#include <cstdint>
#include <string>

namespace kolvar::connection {

class IConnectionHost {
public:
    virtual ~IConnectionHost() = default;
    virtual std::string ApplicationIdentifier() const = 0;
    virtual std::string DeviceIdentifier() const = 0;
    // The root component's VERSION_ANDROID.
    virtual std::int32_t VersionAndroid() const = 0;
    // The current language of the localization service is Turkish.
    virtual bool IsTurkish() const = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

class ConnectionHostValues : public IConnectionHost {
public:
    std::string ApplicationIdentifier() const override { return applicationId; }
    std::string DeviceIdentifier() const override { return deviceId; }
    std::int32_t VersionAndroid() const override { return version; }
    bool IsTurkish() const override { return turkish; }
    void SetMasterVolume(float volume) override { masterVolume = volume; }

    std::string applicationId = "com.kolvar.client";
    std::string deviceId = "development-device";
    std::int32_t version = 1;
    bool turkish = true;
    float masterVolume = 1.0f;
};

}  // namespace kolvar::connection
