/*
 * Connects the radio panel's controls to their effects. OnRegister hooks the button, the switch
 * and the slider to the handlers, which animate the container's height or call the shared
 * SOManager::Player. A control or player that is not there is skipped, and the rest still works.
 */
#include "lobby/RadioViewMediator.h"

#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

using framework::SOManager;

void RadioViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto self = base::MakeHandle(this);
    if (auto* button = view->Button.Get())
        button->onClick.AddListener([self] {
            if (self) self->OnExpandClicked();
        });
    if (auto* switcher = view->Switcher.Get())
        switcher->OnChanged = [self](bool on) {
            if (self) self->OnSwitcherChanged(on);
        };
    if (auto* slider = view->Slider.Get()) {
        slider->onValueChanged.AddListener([self](float value) {
            if (self) self->OnSliderChanged(value);
        });
        // The listener hears only of later changes, so the slider's starting value is applied once
        // here.
        OnSliderChanged(slider->Value());
    }
}

void RadioViewMediator::OnExpandClicked() {
    auto* view = View.Get();
    auto* container = view ? view->Container.Get() : nullptr;
    auto* tweens = framework::Platform::Current().tweens;
    if (!container || !tweens) return;
    // A resize still running is stopped first, or two tweens would pull the height in different
    // directions.
    tweens->KillTweensOf(base::MakeHandle(container));
    const auto size = container->SizeDelta();
    // The choice follows the present height, not a stored flag: at 77 the panel grows to 215, and
    // at anything above 77, even 120 halfway through a resize, it shrinks to 77.
    const float height = size.y > kCollapsedHeight ? kCollapsedHeight : kExpandedHeight;
    tween::SizeTo(*tweens, *container, {size.x, height}, kResizeSeconds);
}

void RadioViewMediator::OnSwitcherChanged(bool on) {
    if (!SOManager::Player) return;
    if (on)
        SOManager::Player->Play();
    else
        SOManager::Player->Stop();
}

void RadioViewMediator::OnSliderChanged(float value) {
    if (SOManager::Player) SOManager::Player->SetVolume(value);
}

}  // namespace kolvar::lobby
