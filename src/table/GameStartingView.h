#pragma once
// The panel between two games: the table's settings, the countdown (or the wait for players), and
// the quit and invite buttons. Setting `Time` restarts the countdown once the panel registered.

#include <cstdint>
#include <functional>

#include "platform/base/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::table {

class GameStartingView : public engine::View {
public:
    base::Handle<engine::Text> InfoText, BetText, TypeText, ScoreText, TimeText;
    base::Handle<engine::SceneObject> ButtonContainer;
    base::Handle<engine::Button> StartNowButton, StartWithBotButton, QuitButton, InviteButton;
    base::Handle<engine::Text> StartNowButtonText, StartWithBotButtonText, QuitButtonText,
        InviteButtonText;

    std::int32_t Time() const { return time_; }
    void SetTime(std::int32_t seconds) {
        time_ = seconds;
        if (onTime_) onTime_(seconds);
    }
    // The mediator's countdown restart while it is registered; empty otherwise.
    void SetTimeListener(std::function<void(std::int32_t)> listener) {
        onTime_ = std::move(listener);
    }
    // The opacity of the whole panel (its canvas group).
    void SetAlpha(float alpha);
    float Alpha() const;

private:
    std::int32_t time_ = 0;
    std::function<void(std::int32_t)> onTime_;
};

}  // namespace kolvar::table
