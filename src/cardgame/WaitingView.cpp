/*
 * Animates the blips while the view is registered: OnRegister builds one looping tween sequence,
 * and OnRemove kills it.
 */
#include "cardgame/WaitingView.h"

#include "framework/Platform.h"
#include "platform/tween/AlphaTweens.h"

namespace kolvar::cardgame {

void WaitingViewMediator::OnRegister() {
    WaitingView* view = View.Get();
    auto* tweens = framework::Platform::Current().tweens;
    if (!view || !tweens) return;
    sequence_ = tweens->MakeSequence(base::Handle<WaitingView>(View));
    for (const auto& b : view->Blips)
        if (auto* blip = b.Get()) blip->SetColour({1, 1, 1, kDimAlpha});
    for (const auto& b : view->Blips)
        if (auto* blip = b.Get()) sequence_.Append(tween::Fade(*tweens, *blip, 1.0f, kBlipSeconds));
    for (const auto& b : view->Blips)
        if (auto* blip = b.Get())
            sequence_.Append(tween::Fade(*tweens, *blip, kDimAlpha, kBlipSeconds));
    // Yoyo plays every second pass backwards, so the blips then light and fade from last to first.
    // With three blips a pass is six fades, 1.8 seconds.
    sequence_.SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void WaitingViewMediator::OnRemove() {
    sequence_.Kill();
}

}  // namespace kolvar::cardgame
