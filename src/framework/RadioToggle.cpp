/*
 * Flips the shared radio player between playing and stopped and names the picture for each state.
 * The state is the flag SOManager::PlayerIsAudioPlaying; the player itself is never asked, so code
 * that starts or stops it elsewhere has to keep the flag in step. ShowIcon reads that flag and
 * therefore belongs after Toggle, while SpriteFor takes the state from its caller.
 */
#include "framework/RadioToggle.h"

#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace kolvar::framework {

bool RadioToggle::Toggle() {
    if (!SOManager::Player) return false;
    auto* preferences = Platform::Current().preferences;
    if (SOManager::PlayerIsAudioPlaying) {
        SOManager::Player->Stop();
        SOManager::PlayerIsAudioPlaying = false;
    } else {
        SOManager::Player->Play();
        SOManager::PlayerIsAudioPlaying = true;
    }
    // Written after the flip, so 1 means now playing. Without a preference store the toggle still
    // takes effect and returns true.
    if (preferences) preferences->SetInt(kPreference, SOManager::PlayerIsAudioPlaying ? 1 : 0);
    return true;
}

const char* RadioToggle::SpriteFor(bool playing) {
    if (!SOManager::Player) return nullptr;
    return playing ? kOpenSprite : kCloseSprite;
}

void RadioToggle::ShowIcon(engine::Button* button) {
    if (!button || !SOManager::Player) return;
    // The icon sits on the button's "Icon" child; the button keeps its own background.
    auto* icon = button->Object()->FindChild("Icon");
    if (auto* image = (icon ? icon : button->Object())->Find<engine::Image>())
        image->SetSpriteByName(SOManager::PlayerIsAudioPlaying ? kOpenIcon : kCloseIcon);
}

}  // namespace kolvar::framework
