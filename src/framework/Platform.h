#pragma once
// What the framework needs from the running program that no context binds: the tween manager,
// the preference store, the device facts, the clock of the frame loop and the audio sources. The
// application (or a test) points it at its own objects before it builds the main context.

#include <functional>
#include <memory>

#include "platform/engine/IClock.h"
#include "platform/engine/services/AudioSource.h"
#include "platform/engine/services/DeviceFacts.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/standins/BrowserOpener.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::framework {

struct Platform {
    tween::TweenManager* tweens = nullptr;
    engine::PreferenceStore* preferences = nullptr;
    const engine::IDeviceFacts* device = nullptr;
    const engine::IClock* clock = nullptr;
    standins::IBrowserOpener* browser = nullptr;
    // Makes the shared audio source; a silent recorder when unset.
    std::function<std::unique_ptr<engine::IAudioSource>()> makeAudioSource;

    static Platform& Current();
};

}  // namespace kolvar::framework
