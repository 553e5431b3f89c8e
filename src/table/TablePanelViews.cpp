/*
 * Gives the table's panel views their behaviour and registers their components by name. The lag
 * view picks one icon for a delay, the waiting view runs a countdown that a newer one replaces,
 * and the pot view plays timed fades and flying coins before it signals completion. Animation
 * callbacks hold handles and test them, because a panel can be destroyed while its tweens still
 * run. Registration also sets sprite borders and turns the layout's object lists into lists of
 * handles.
 */
#include "table/TablePanelViews.h"

#include <cmath>

#include "framework/UiHelpers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::table {

namespace {

// Builds a setter for a list member, for use with RefList. Null items become empty handles instead
// of being dropped, because other code reads these lists by position: [a, null, c] keeps c at
// index 2.
template <typename U, typename V>
auto HandleList(std::vector<Handle<U>> V::*member) {
    return [member](V& v, std::vector<U*> items) {
        (v.*member).clear();
        for (U* item : items) (v.*member).push_back(item ? base::MakeHandle(item) : Handle<U>{});
    };
}

void Show(const Handle<engine::RectTransform>& rect, bool shown) {
    if (auto* r = rect.Get()) r->Object().SetActive(shown);
}

}  // namespace

// Returns an index into Wireless, or -1 for no icon. A higher delay gives a lower index, and each
// limit belongs to the next step: 299 gives -1, 300 gives 3, 450 gives 2 and 600 gives 0.
int LagView::IconFor(std::int32_t lag) {
    if (lag < 300) return -1;
    if (lag < 400) return 3;
    if (lag < 500) return 2;
    if (lag < 600) return 1;
    return 0;
}

void LagView::WriteLag(std::int32_t lag) {
    const int icon = IconFor(lag);
    // At most one icon stays on; -1 equals no index, so a low delay switches them all off and
    // clears the number too.
    for (size_t i = 0; i < Wireless.size(); ++i)
        if (auto* image = Wireless[i].Get())
            image->Object()->SetActive(static_cast<int>(i) == icon);
    if (auto* text = Lag.Get()) text->SetText(icon < 0 ? std::string() : std::to_string(lag));
}

// Returns the panel to its idle state. It runs before each new countdown as well as after one, so
// it is also called when no timer has been started.
void VSView::StopWait() {
    timer_.Kill();
    timer_ = {};
    if (auto* text = WaitText.Get()) text->SetText("");
    Show(WaitPanel, false);
}

void VSView::UpdateWait(tween::TweenManager* tweens, const framework::ILocalizationService* texts,
                        float seconds) {
    // A wait that arrives while one counts replaces it: two countdowns would fight over the text.
    StopWait();
    // The earlier countdown is already stopped here, so a time of zero or less simply leaves the
    // panel hidden.
    if (seconds <= 0 || !tweens) return;
    auto self = base::MakeHandle(this);
    // The value runs from `seconds` to 0 in that same number of seconds, and the linear ease makes
    // it equal the time left. The callback keeps `texts` as a bare pointer, so the service must
    // outlive the countdown.
    timer_ =
        tweens->Value(self, seconds, 0.0f, seconds)
            .SetEase(tween::Ease::Linear)
            .OnUpdate([self, texts](float remaining) {
                if (!self) return;
                // Cutting off the fraction and adding 1 keeps the count from showing 0 while time
                // remains: 9.4 reads as 10 and 0.3 as 1.
                const std::string n = std::to_string(static_cast<int>(remaining) + 1);
                const std::string format = framework::N_("Tahmini bekleme süresi : {0}sn");
                if (auto* text = self->WaitText.Get())
                    text->SetText(framework::FormatText(texts ? texts->_(format) : format, {n}));
                // Shown only after the text is set, so the panel does not appear with an empty
                // line.
                Show(self->WaitPanel, true);
            })
            .OnComplete([self] {
                if (self) self->StopWait();
            });
}

// Draws points until one lies at least 150 from the centre, so no coin ends on the pot. (100, 50)
// is about 112 away and is drawn again; (120, 100) is about 156 away and is kept.
engine::Vector2 PotBrokenView::CoinEnd() {
    auto& random = engine::Random::Shared();
    for (;;) {
        const int y = random.Range(-300, 200);
        int x;
        // Below the centre, x falls in a band around -270 or 270, leaving the middle free. It is
        // then at least 200 from the centre line, so such a point passes the distance test at
        // once.
        if (y < 0)
            x = random.Range(-70, 70) + (random.Range(0, 2) == 0 ? -270 : 270);
        else
            x = random.Range(-370, 370);
        if (std::hypot(static_cast<float>(x), static_cast<float>(y)) >= 150.0f)
            return {static_cast<float>(x), static_cast<float>(y)};
    }
}

void PotBrokenView::Animate(tween::TweenManager& tweens, int particleCount) {
    if (auto* pot = PotImage.Get()) {
        // Colour and visibility are reset first, so the animation can be played again. The whole
        // pot fades from second 1 to 3, while the broken one appears between 1 and 1.5.
        pot->SetColour(engine::Colour::White());
        pot->Object()->SetActive(true);
        tween::Fade(tweens, *pot, 0.0f, 2.0).SetDelay(1.0);
    }
    if (auto* broken = PotBrokenImage.Get()) {
        broken->SetColour({1, 1, 1, 0});
        broken->Object()->SetActive(true);
        tween::Fade(tweens, *broken, 1.0f, 0.5).SetDelay(1.0);
    }
    auto* container = ParticleContainer.Get();
    std::vector<SceneObject*> templates;
    // Handles whose object is gone are left out, so the random index below can only reach live
    // templates.
    for (const auto& p : ParticlePrefabs)
        if (auto* t = p.Get()) templates.push_back(t);
    auto& random = engine::Random::Shared();
    for (int i = 0; container && !templates.empty() && i < particleCount; ++i) {
        // Coins start between about 1.2 and 1.8 seconds, once the pot has begun to break, and each
        // flies for 0.8.
        const double delay = random.Range(-0.3f, 0.3f) + 1.5;
        SceneObject* templ = templates[random.Range(0, static_cast<int>(templates.size()))];
        SceneObject* coin = container->GetScene().Copy(*templ, container);
        if (!coin) continue;
        coin->SetActive(true);
        const engine::Vector2 start{0, 0}, startControl{0, 100};
        const engine::Vector2 end = CoinEnd();
        // Both control points lie 100 further along y than their end points, which bends the path
        // into an arc instead of a straight line.
        const engine::Vector2 endControl{end.x, end.y + 100};
        auto rect = base::MakeHandle(&coin->Rect());
        rect->SetAnchoredPosition(start);
        tweens.Value(rect, 0.0f, 1.0f, 0.8)
            .SetDelay(delay)
            .OnUpdate([rect, start, startControl, end, endControl](float t) {
                if (rect)
                    rect->SetAnchoredPosition(
                        framework::BezierCurve::Cubic(t, start, startControl, end, endControl));
            })
            .OnComplete([rect] {
                // Each coin removes itself when its flight ends, so repeated runs do not pile up
                // copies in the container.
                if (rect) rect->Object().GetScene().Destroy(&rect->Object());
            });
        tween::Rotate(tweens, *rect, static_cast<float>(random.Range(0, 180)), 0.8,
                      tween::RotateMode::WholeDistance)
            .SetDelay(delay);
        if (auto* image = coin->Find<Image>()) {
            // Transparent until its delay is over, since the copy is active from the start. With a
            // delay of 1.5 it is fully visible at 1.6, starts to fade at 1.9 and is gone at 2.3,
            // just as the flight ends.
            image->SetColour({1, 1, 1, 0});
            tween::Fade(tweens, *image, 1.0f, 0.1).SetDelay(delay);
            tween::Fade(tweens, *image, 0.0f, 0.4).SetDelay(delay + 0.4);
        }
    }
    auto self = base::MakeHandle(this);
    // Timed from the start of the call and not tied to the coins, so listeners are told even when
    // none could be made.
    tweens.Delay(self, kCompletedAfter, [self] {
        if (self) self->AnimationCompletedSignal.Dispatch();
    });
}

void RegisterTablePanelComponents() {
    // The library's table lacks these, and the panels slice them.
    auto& sprites = engine::SpriteStore::Default();
    for (const char* name : {"PanelBackground", "PanelLight"})
        sprites.SetBorder(name, {24, 24, 24, 24});
    for (const char* name : {"ButtonGreen", "ButtonGrey"}) sprites.SetBorder(name, {60, 0, 60, 0});
    auto& r = engine::ComponentRegistry::Global();
    // The layout's order of Wireless is the numbering used by IconFor: the first entry is the one
    // shown from 600 upwards.
    r.Register<LagView>("LagView")
        .Ref("Lag", &LagView::Lag)
        .RefList<Image>("Wireless", HandleList(&LagView::Wireless));
    r.Register<BreakView>("BreakView")
        .Ref("TitleText", &BreakView::TitleText)
        .Ref("DetailsText", &BreakView::DetailsText)
        .Ref("TimerContainer", &BreakView::TimerContainer)
        .Ref("TimerText", &BreakView::TimerText)
        .Ref("AbortButton", &BreakView::AbortButton)
        .Ref("AbortButtonText", &BreakView::AbortButtonText);
    r.Register<DoubleView>("DoubleView")
        .Ref("Container", &DoubleView::Container)
        .Ref("TitleText", &DoubleView::TitleText)
        .Ref("InfoText", &DoubleView::InfoText)
        .Ref("TimerBarMask", &DoubleView::TimerBarMask)
        .Ref("TimerBar", &DoubleView::TimerBar)
        .Ref("DeclineButton", &DoubleView::DeclineButton)
        .Ref("AcceptButton", &DoubleView::AcceptButton)
        .Ref("Buttons", &DoubleView::Buttons)
        .Ref("TQIcon", &DoubleView::TQIcon)
        .Ref("DeclineButtonText", &DoubleView::DeclineButtonText)
        .Ref("AcceptButtonText", &DoubleView::AcceptButtonText)
        .Ref("TQTop", &DoubleView::TQTop)
        .Ref("TQBottom", &DoubleView::TQBottom);
    r.Register<VSView>("VSView")
        .Ref("vsWait", &VSView::vsWait)
        .Ref("exitButton", &VSView::exitButton)
        .Ref("ProfilePicture", &VSView::ProfilePicture)
        .Ref("UserName", &VSView::UserName)
        .Ref("WaitPanel", &VSView::WaitPanel)
        .Ref("WaitText", &VSView::WaitText)
        .Ref("ProfilePictureRightContainer", &VSView::ProfilePictureRightContainer)
        .Ref("ProfilePictureRight", &VSView::ProfilePictureRight)
        .Ref("UserNameRightContainer", &VSView::UserNameRightContainer)
        .Ref("UserNameRight", &VSView::UserNameRight);
    r.Register<ScoreboardCellView>("ScoreboardCellView")
        .Ref("ScoreText", &ScoreboardCellView::ScoreText)
        .Ref("TurnText", &ScoreboardCellView::TurnText);
    // The user lists are read by seat number minus one, so a layout must give them in seat order,
    // seat 1 first.
    r.Register<ScoreboardView>("ScoreboardView")
        .Ref("CloseButton", &ScoreboardView::CloseButton)
        .Ref("CloseButtonText", &ScoreboardView::CloseButtonText)
        .Ref("TotalScoreLabel", &ScoreboardView::TotalScoreLabel)
        .Ref("TotalScoreTeam1", &ScoreboardView::TotalScoreTeam1)
        .Ref("TotalScoreTeam2", &ScoreboardView::TotalScoreTeam2)
        .RefList<SceneObject>("UserContainer", HandleList(&ScoreboardView::UserContainer))
        .RefList<Button>("UserButton", HandleList(&ScoreboardView::UserButton))
        .RefList<RawImage>("UserImage", HandleList(&ScoreboardView::UserImage))
        .RefList<Text>("UsernameText", HandleList(&ScoreboardView::UsernameText))
        .Ref("ScoreScroller", &ScoreboardView::ScoreScroller)
        .Ref("ScoreContainerTeam1", &ScoreboardView::ScoreContainerTeam1)
        .Ref("ScoreContainerTeam2", &ScoreboardView::ScoreContainerTeam2)
        .Ref("ScoreCellPrefab", &ScoreboardView::ScoreCellPrefab)
        .Ref("CooperativeContainer", &ScoreboardView::CooperativeContainer)
        .Ref("TotalScoresContainer", &ScoreboardView::TotalScoresContainer)
        .Raw("ScoreCellBackgrounds",
             [](ScoreboardView& v, const nlohmann::json& j, std::string& error) {
                 // The comma expression stores the message and returns false. A value that is not
                 // a list is refused before the old names are cleared.
                 if (!j.is_array()) return error = "expects a list of sprite names", false;
                 v.ScoreCellBackgrounds.clear();
                 for (const auto& item : j) {
                     // A wrong item ends the reading with the names before it already stored. An
                     // empty list is accepted, and the cells then keep the background of their
                     // template.
                     if (!item.is_string()) return error = "expects a list of sprite names", false;
                     v.ScoreCellBackgrounds.push_back(item.get<std::string>());
                 }
                 return true;
             });
    r.Register<PotBrokenView>("PotBrokenView")
        .Ref("PotImage", &PotBrokenView::PotImage)
        .Ref("PotBrokenImage", &PotBrokenView::PotBrokenImage)
        .Ref("ParticleContainer", &PotBrokenView::ParticleContainer)
        .RefList<SceneObject>("ParticlePrefabs", HandleList(&PotBrokenView::ParticlePrefabs));
    r.Register<SharePotBrokenView>("SharePotBrokenView")
        .Ref("ShareButton", &SharePotBrokenView::ShareButton)
        .Ref("Text", &SharePotBrokenView::Text);
}

}  // namespace kolvar::table
