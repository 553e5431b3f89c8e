/*
 * Answers the connection's questions from injected framework services and the current platform
 * device, looking each value up at the time of the call. Inject has to run first for the version,
 * language and volume; the device facts don't depend on it. A missing source gives a neutral
 * answer instead of a failure.
 */
#include "connection/FrameworkConnectionHost.h"

#include "framework/Audio.h"
#include "framework/Bootstrap.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::connection {

void FrameworkConnectionHost::Inject(inject::Injector& in) {
    contextView_ = in.Get<inject::ContextView>();
    audio_ = in.Get<framework::IAudioModel>();
    localization_ = in.Get<framework::ILocalizationService>();
}

std::string FrameworkConnectionHost::ApplicationIdentifier() const {
    const auto* device = framework::Platform::Current().device;
    return device ? device->ApplicationIdentifier() : "";
}

std::string FrameworkConnectionHost::DeviceIdentifier() const {
    const auto* device = framework::Platform::Current().device;
    return device ? device->DeviceIdentifier() : "";
}

// Each step may come up empty: no context view, a root node that isn't a SceneObject, or no
// Bootstrap found from it all give 0.
std::int32_t FrameworkConnectionHost::VersionAndroid() const {
    auto* root = contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr;
    auto* bootstrap = root ? root->Find<framework::Bootstrap>() : nullptr;
    return bootstrap ? bootstrap->VERSION_ANDROID : 0;
}

bool FrameworkConnectionHost::IsTurkish() const {
    return localization_ && localization_->GetCurrentLanguage() == engine::SystemLanguage::Turkish;
}

void FrameworkConnectionHost::SetMasterVolume(float volume) {
    if (audio_) audio_->SetMasterVolume(volume);
}

}  // namespace kolvar::connection
