#pragma once
// The connection's host facts from the framework: the root component's VERSION_ANDROID, the
// localization service's language, the audio model's master volume and the device facts.

#include <memory>

#include "connection/IConnectionHost.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::framework {
class IAudioModel;
class ILocalizationService;
}  // namespace kolvar::framework

namespace kolvar::connection {

class FrameworkConnectionHost : public IConnectionHost {
public:
    void Inject(inject::Injector& in);

    std::string ApplicationIdentifier() const override;
    std::string DeviceIdentifier() const override;
    std::int32_t VersionAndroid() const override;
    bool IsTurkish() const override;
    void SetMasterVolume(float volume) override;

private:
    std::shared_ptr<inject::ContextView> contextView_;
    std::shared_ptr<framework::IAudioModel> audio_;
    std::shared_ptr<framework::ILocalizationService> localization_;
};

}  // namespace kolvar::connection
