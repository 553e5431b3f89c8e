#pragma once
// The radio panel: the expand button grows or shrinks the body, the switch plays or stops the
// player and the slider sets its volume. The switch leaves the shared playing flag and the saved
// choice alone: those belong to the screens' radio buttons.

#include "lobby/LobbyViews.h"
#include "platform/inject/Mediator.h"

namespace kolvar::lobby {

class RadioViewMediator : public inject::MediatorOf<RadioView> {
public:
    static constexpr float kCollapsedHeight = 77;
    static constexpr float kExpandedHeight = 215;
    static constexpr double kResizeSeconds = 0.25;

    void OnRegister() override;

    void OnExpandClicked();
    void OnSwitcherChanged(bool on);
    void OnSliderChanged(float value);
};

}  // namespace kolvar::lobby
