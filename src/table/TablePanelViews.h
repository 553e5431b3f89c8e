#pragma once
// The table screen's panels: the fields their layouts bind, and the few steps that belong to the
// views themselves (the lag icons, the duel wait countdown, the broken pot's coins).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/LocalizationService.h"
#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::table {

using base::Handle;
using engine::Button;
using engine::Image;
using engine::RawImage;
using engine::SceneObject;
using engine::Text;

// The connection's lag: a signal-strength icon and the milliseconds once it gets slow.
class LagView : public engine::View {
public:
    Handle<Text> Lag;
    std::vector<Handle<Image>> Wireless;

    // Below 300 ms nothing shows; from there each 100 ms shows a weaker icon (index 3 down to 0).
    void WriteLag(std::int32_t lag);
    // The icon shown, -1 for none.
    static int IconFor(std::int32_t lag);
};

// The break overlay: who is on break and, for the others, how long it lasts.
class BreakView : public engine::View {
public:
    bool Status = true;
    gameserver::UserPtr User;
    std::int32_t Timeout = 0;
    Handle<Text> TitleText, DetailsText, TimerText, AbortButtonText;
    Handle<SceneObject> TimerContainer;
    Handle<Button> AbortButton;
};

// The bet-doubling panel: the requester's waiting panel (no Data) or the opponent's decision.
class DoubleView : public engine::View {
public:
    gameserver::SFSObjectPtr Data;
    Handle<SceneObject> Container, Buttons, TQIcon, TQTop, TQBottom;
    Handle<Text> TitleText, InfoText, DeclineButtonText, AcceptButtonText;
    Handle<engine::RectTransform> TimerBarMask;
    Handle<Image> TimerBar;
    Handle<Button> DeclineButton, AcceptButton;
};

// The duel matchmaking screen over the table while the server looks for an opponent.
class VSView : public engine::View {
public:
    Handle<engine::RectTransform> vsWait, WaitPanel, ProfilePictureRightContainer,
        UserNameRightContainer;
    Handle<Button> exitButton;
    Handle<RawImage> ProfilePicture, ProfilePictureRight;
    Handle<Text> UserName, WaitText, UserNameRight;

    // Counts an estimated wait down (0 or less hides it); a new wait replaces the running one.
    void UpdateWait(tween::TweenManager* tweens, const framework::ILocalizationService* texts,
                    float seconds);
    void StopWait();
    bool Waiting() const { return timer_.IsActive(); }

private:
    tween::Tween timer_;
};

// One hand's cell of the scoreboard.
class ScoreboardCellView : public engine::Cloneable<ScoreboardCellView, engine::Component> {
public:
    Handle<Text> ScoreText, TurnText;
    void RemapReferences(const engine::CopyMap& map) override {
        ScoreText = map.Remap(ScoreText);
        TurnText = map.Remap(TurnText);
    }
};

class ScoreboardView : public engine::View {
public:
    static constexpr int kSeats = 4;
    Handle<Button> CloseButton;
    Handle<Text> CloseButtonText, TotalScoreLabel, TotalScoreTeam1, TotalScoreTeam2;
    std::vector<Handle<SceneObject>> UserContainer;
    std::vector<Handle<Button>> UserButton;
    std::vector<Handle<RawImage>> UserImage;
    std::vector<Handle<Text>> UsernameText;
    Handle<engine::ScrollRect> ScoreScroller;
    Handle<SceneObject> ScoreContainerTeam1, ScoreContainerTeam2, ScoreCellPrefab,
        CooperativeContainer, TotalScoresContainer;
    std::vector<std::string> ScoreCellBackgrounds;
};

// The broken pot: the pot fades into its broken form while coins burst out of it.
class PotBrokenView : public engine::View {
public:
    static constexpr double kCompletedAfter = 2.6;
    gameserver::SFSObjectPtr Data;
    inject::Signal<> AnimationCompletedSignal;
    Handle<Image> PotImage, PotBrokenImage;
    Handle<SceneObject> ParticleContainer;
    std::vector<Handle<SceneObject>> ParticlePrefabs;

    void Animate(tween::TweenManager& tweens, int particleCount);
    // Where a coin lands, in the container's coordinates: never within 150 of the centre; below
    // the centre, 200 to 340 to one side.
    static engine::Vector2 CoinEnd();
};

// The offer to share a broken pot.
class SharePotBrokenView : public engine::View {
public:
    Handle<Button> ShareButton;
    Handle<engine::Text> Text;
};

// Registers the panels' components with the layout loader.
void RegisterTablePanelComponents();

}  // namespace kolvar::table
