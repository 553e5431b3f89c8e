/*
 * Runs one bet-doubling offer from fade-in to closing. OnRegister tells the two sides apart by the
 * view's Data, SetData fades the panel in and InitTimer then runs the bar, whose end takes the
 * same path as the decline button. A press, the bar's end and the CreateDouble signal can each
 * settle the offer. Acceptance and the server's cancel meet in CollectTQ, where collected_ lets
 * only the first through; a refusal goes straight to Close.
 */
#include "table/DoubleViewMediator.h"

#include "framework/UiHelpers.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::table {

using widgets::OnClick;
using widgets::SetText;
using widgets::Show;

namespace {
// A random whole offset of 150 to 349 units, either way.
float Swing() {
    // Range leaves out its upper bound for whole numbers, so Range(0, 2) gives 0 or 1 and picks
    // the sign with even odds.
    auto& random = engine::Random::Shared();
    const int units = random.Range(150, 350);
    return static_cast<float>(random.Range(0, 2) == 0 ? -units : units);
}
// From the theme's red (nothing left) to its green (full).
engine::Colour BarColour(float value) {
    constexpr engine::Colour red = engine::Colour::FromBytes(0xD9, 0x44, 0x3A);
    constexpr engine::Colour green = engine::Colour::FromBytes(0x2E, 0xAD, 0x5B);
    // Linear per channel: at value 0.5 the red channel lies midway between 217 and 46, at about
    // 131.5 of 255.
    auto mix = [value](float a, float b) { return a + (b - a) * value; };
    return {mix(red.r, green.r), mix(red.g, green.g), mix(red.b, green.b), 1};
}
}  // namespace

void DoubleViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    createDouble_ = in.Get<CreateDoubleSignal>();
}

void DoubleViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto self = base::MakeHandle(this);
    if (createDouble_)
        listener_ =
            createDouble_->AddListener([self](std::int32_t state, const gameserver::SFSObjectPtr&) {
                if (self) self->OnCreateDouble(state);
            });
    OnClick(view->AcceptButton, [self] {
        if (self) self->OnAcceptButtonClicked();
    });
    OnClick(view->DeclineButton, [self] {
        if (self) self->OnDeclineButtonClicked();
    });
    SetText(view->AcceptButtonText, s_.T("Kabul"));
    SetText(view->DeclineButtonText, s_.T("Ret"));
    if (!view->Data) {
        // The requester's own panel only waits, with the text of its layout.
        Show(view->Buttons, false);
        // A bet of 0 keeps the layout's text. autoPlay_ stays false on this side, so when the 20
        // seconds run out the panel closes without sending a reject.
        SetData(0, kRequesterWaitSeconds);
        return;
    }
    SetData(view->Data->GetInt("tb"), static_cast<float>(view->Data->GetInt("dwt")));
    Show(view->Buttons, true);
    // Marks the side that owes the server an answer: from here a decline, pressed or by timeout,
    // also sends the reject.
    autoPlay_ = true;
}

void DoubleViewMediator::OnRemove() {
    if (createDouble_) createDouble_->RemoveListener(listener_);
    timer_.Kill();
}

void DoubleViewMediator::SetData(std::int32_t totalBet, float waitSeconds) {
    auto* view = View.Get();
    if (!view) return;
    if (totalBet != 0)
        SetText(view->InfoText,
                s_.T("Rakibin bahsi katlamak istiyor.\nKatla, bahis {0} TQ olsun.\nReddedersen "
                     "düelloyu kaybetmiş olursun.",
                     {std::to_string(totalBet)}));
    auto* group = view->Object()->Find<engine::CanvasGroup>();
    auto* tweens = s_.Tweens();
    if (!group || !tweens) {
        InitTimer(waitSeconds);
        return;
    }
    group->SetAlpha(0.0f);
    auto self = base::MakeHandle(this);
    // The bar starts only once the fade is over, so its seconds do not include the 0.3 of the
    // fade: a wait of 10 ends about 10.3 seconds after the panel appears.
    tween::FadeGroup(*tweens, *group, 1.0f, kFadeSeconds).OnComplete([self, waitSeconds] {
        if (self) self->InitTimer(waitSeconds);
    });
}

void DoubleViewMediator::InitTimer(float seconds) {
    // A panel already settled by a press during its fade-in starts no bar (its end would refuse).
    if (collected_) return;
    timer_.Kill();
    auto* tweens = s_.Tweens();
    if (!tweens) return;
    auto handle = View;
    auto self = base::MakeHandle(this);
    // The value is the share of time left. With 20 seconds, after 5 it is 0.75 and the mask is 386
    // * 0.75 = 289.5 wide; the mask's height is kept. Linear easing makes the width a true measure
    // of the time.
    timer_ = tweens->Value(handle, 1.0f, 0.0f, seconds)
                 .SetEase(tween::Ease::Linear)
                 .OnUpdate([handle](float value) {
                     auto* v = handle.Get();
                     if (!v) return;
                     if (auto* mask = v->TimerBarMask.Get())
                         mask->SetSizeDelta({kBarWidth * value, mask->SizeDelta().y});
                     if (auto* bar = v->TimerBar.Get()) bar->SetColour(BarColour(value));
                 })
                 .OnComplete([self] {
                     if (self) self->OnDeclineButtonClicked();
                 });
}

void DoubleViewMediator::OnAcceptButtonClicked() {
    if (collected_) return;
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("cmd", "accept");
    s_.Send("$DTS", params, s_.Rooms ? s_.Rooms->CurrentGame() : nullptr);
    s_.Click();
    // Plays the reward without waiting for the server. When its state 2 arrives later, collected_
    // is already set and the signal changes nothing.
    CollectTQ(true);
}

void DoubleViewMediator::OnDeclineButtonClicked() {
    if (collected_) return;
    if (autoPlay_) {
        auto params = gameserver::SFSObject::NewInstance();
        params->PutUtfString("cmd", "reject");
        s_.Send("$DTS", params, s_.Rooms ? s_.Rooms->CurrentGame() : nullptr);
        s_.Click();
    }
    Close();
}

// States 0 and 1 are ignored here; 3 closes the panel without a reward and 2 plays it.
void DoubleViewMediator::OnCreateDouble(std::int32_t state) {
    if (state == 3) CollectTQ(false);
    if (state == 2) CollectTQ(true);
}

void DoubleViewMediator::CollectTQ(bool collect) {
    if (collected_) return;
    // Set before anything else so that a later press or signal returns early. Stopping the timer
    // matters too: the bar's end would otherwise run the decline path during the reward.
    collected_ = true;
    timer_.Kill();
    timer_ = {};
    auto* view = View.Get();
    if (!view) return;
    Show(view->Buttons, false);
    if (!collect) {
        Close();
        return;
    }
    GiveReward();
    if (auto* tweens = s_.Tweens()) {
        auto handle = View;
        auto views = s_.Views;
        // The last chips start at 14 * 0.05 = 0.7 seconds and fly for 0.7, so they land at 1.4,
        // before the close at 2.0. The callback holds the view's handle and the view service
        // instead of this mediator, and does nothing if the view has already gone.
        tweens->Delay(handle, kCloseAfterReward, [handle, views] {
            if (auto* v = handle.Get(); v && views) views->Destroy(*v);
        });
    }
}

// Sends copies of the two chip stacks to the stake icon in 15 steps of up to two chips, each on
// its own curve. The panel's content and background are hidden first, leaving the flight in front
// of the table.
void DoubleViewMediator::GiveReward() {
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    if (!view || !tweens) return;
    s_.Play(PanelServices::Clip(&framework::Sounds::Reward, "Reward"));
    Show(view->Container, false);
    if (auto* background = view->Object()->Find<Image>()) background->SetEnabled(false);
    auto* icon = view->TQIcon.Get();
    if (!icon || !icon->Parent()) return;
    const engine::Vector2 target = icon->Rect().AnchoredPosition();
    auto iconHandle = base::MakeHandle(&icon->Rect());
    for (int step = 0; step < kChipSteps; ++step) {
        const bool last = step == kChipSteps - 1;
        for (SceneObject* source : {view->TQTop.Get(), view->TQBottom.Get()}) {
            if (!source || !source->Parent()) continue;
            SceneObject* chip = source->GetScene().Copy(*source, source->Parent());
            if (!chip) continue;
            // Hidden until its own tween starts; otherwise all the delayed copies would be seen
            // lying on the stacks.
            chip->SetActive(false);
            chip->SetParent(icon->Parent(), true);
            // Read after the change of parent, because an anchored position depends on the parent:
            // start, control and target must share the icon's coordinates.
            const engine::Vector2 start = chip->Rect().AnchoredPosition();
            const engine::Vector2 control{start.x + Swing(), start.y + Swing()};
            auto rect = base::MakeHandle(&chip->Rect());
            tweens->Value(rect, 0.0f, 1.0f, kChipSeconds)
                .SetDelay(step * kChipStepDelay)
                .OnStart([rect] {
                    if (rect) rect->Object().SetActive(true);
                })
                .OnUpdate([rect, start, control, target](float t) {
                    if (rect)
                        rect->SetAnchoredPosition(
                            framework::BezierCurve::Quadratic(t, start, target, control));
                })
                .OnComplete([rect, iconHandle, last] {
                    // Each landing gives the icon a random size from 1 to 1.4, which reads as a
                    // pulse; the last step puts it back to 1.
                    if (iconHandle)
                        iconHandle->SetLocalScale(
                            last ? 1.0f : engine::Random::Shared().Range(1.0f, 1.4f));
                    if (rect) rect->Object().GetScene().Destroy(&rect->Object());
                });
        }
    }
}

void DoubleViewMediator::Close() {
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

}  // namespace kolvar::table
