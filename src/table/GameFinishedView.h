#pragma once
// The end-of-game panel: "Oyun Sonlandı" over the card game's result details, the timer bar, and
// confetti when the local player is among the winners.

#include <cstdint>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::table {

class GameFinishedView : public engine::View {
public:
    static constexpr double kPieceSeconds = 0.8;
    static constexpr float kMinimumDistance = 150;

    // The "$GF" result; set by the creator right after creating the view.
    gameserver::SFSObjectPtr Data;
    base::Handle<engine::Text> TitleText;
    base::Handle<engine::RectTransform> Container;
    base::Handle<engine::RectTransform> TimerBarMask;
    base::Handle<engine::Image> TimerBar;
    base::Handle<engine::Button> QuitButton, AcceptButton;
    base::Handle<engine::Text> QuitButtonText, AcceptButtonText;
    std::vector<base::Handle<engine::RectTransform>> ParticleContainer;
    std::vector<base::Handle<engine::SceneObject>> ParticlePrefabs;

    // Throws `particleCount` confetti pieces; each goes with its own tweens when it lands.
    void Animate(std::int32_t particleCount);
    // Where a piece lands, in its parent's anchored coordinates: at least kMinimumDistance from
    // the start; below it only to the left or the right of the middle.
    static engine::Vector2 PieceEnd();
};

}  // namespace kolvar::table
