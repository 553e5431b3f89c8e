#pragma once
// The overlay shown while a game is about to start: a text and a row of blips that light up one
// after another and fade back. Locked by the card game's start, so it is only ever hidden.

#include <memory>
#include <vector>

#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Sequence.h"

namespace kolvar::cardgame {

class WaitingView : public engine::View {
public:
    base::Handle<engine::Text> Text;
    std::vector<base::Handle<engine::Image>> Blips;
};

class WaitingViewMediator : public framework::LoggingMediatorOf<WaitingView> {
public:
    static constexpr float kDimAlpha = 0.2f;
    static constexpr double kBlipSeconds = 0.3;

    void OnRegister() override;
    void OnRemove() override;

private:
    tween::Sequence sequence_;
};

}  // namespace kolvar::cardgame
