#pragma once
// An on/off switch on a button and an image. At start it takes (or adds) the button of its
// object and draws itself. A tap always calls OnClicked; only while Interactable does it also
// invert Checked, redraw and call OnChanged(Checked). Drawing needs the indicator and both
// sprite names: the indicator's anchors and pivot become (x, 0.5), x = 1 when checked and 0 when
// not, and the own image shows SpriteOn or SpriteOff. A change of Checked from outside is drawn
// at the next toggle.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::engine {

class UISwitcher : public Cloneable<UISwitcher> {
public:
    bool Interactable = true;
    bool Checked = true;
    base::Handle<RectTransform> Indicator;
    std::string SpriteOn;
    std::string SpriteOff;
    std::function<void()> OnClicked = [] {};
    std::function<void(bool)> OnChanged = [](bool) {};

    // Where sprite names are looked up; the sprite store unless the application sets its own.
    static std::function<std::shared_ptr<const Sprite>(const std::string&)>& SpriteSource();

    void UpdateGraphics();
    void OnButtonClicked();

    UISwitcher() = default;
    // Callbacks belong to the screen that set them; a copy starts with none.
    UISwitcher(const UISwitcher& o)
        : base::Trackable(o),
          Cloneable(o),
          Interactable(o.Interactable),
          Checked(o.Checked),
          Indicator(o.Indicator),
          SpriteOn(o.SpriteOn),
          SpriteOff(o.SpriteOff) {}
    void RemapReferences(const CopyMap& map) override;

protected:
    void Start() override;
};

}  // namespace kolvar::engine
