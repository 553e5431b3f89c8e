/*
 * Connects a button's click to a two-state switch and draws the state. Start hooks the button and
 * draws once; after that each accepted tap flips Checked, redraws and then reports the new value,
 * so OnChanged finds the graphics already updated.
 */
#include "platform/engine/ui/UISwitcher.h"

#include "platform/engine/CopyMap.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::engine {

std::function<std::shared_ptr<const Sprite>(const std::string&)>& UISwitcher::SpriteSource() {
    // One static shared by all switchers; assigning through the returned reference changes the
    // lookup for each of them.
    static std::function<std::shared_ptr<const Sprite>(const std::string&)> source =
        [](const std::string& name) { return SpriteStore::Default().Get(name); };
    return source;
}

void UISwitcher::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(Indicator);
}

void UISwitcher::Start() {
    Button* button = Object()->Find<Button>();
    if (!button) button = Object()->Add<Button>();
    if (button) {
        // The listener holds a handle, not this, so a click after the switcher is gone does
        // nothing.
        base::Handle<UISwitcher> self = HandleOf<UISwitcher>(this);
        button->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->OnButtonClicked();
        });
    }
    UpdateGraphics();
}

void UISwitcher::UpdateGraphics() {
    RectTransform* indicator = Indicator.Get();
    if (!indicator || SpriteOn.empty() || SpriteOff.empty()) return;
    const float x = Checked ? 1.0f : 0.0f;
    indicator->SetAnchors({x, 0.5f}, {x, 0.5f});
    indicator->SetPivot({x, 0.5f});
    if (Image* image = Object()->Find<Image>())
        image->SetSprite(SpriteSource()(Checked ? SpriteOn : SpriteOff));
}

void UISwitcher::OnButtonClicked() {
    // Runs before the Interactable test, so a handler that clears the flag stops this same tap
    // from toggling.
    if (OnClicked) OnClicked();
    if (!Interactable) return;
    Checked = !Checked;
    UpdateGraphics();
    if (OnChanged) OnChanged(Checked);
}

}  // namespace kolvar::engine
