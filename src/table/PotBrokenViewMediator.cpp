/*
 * Covers two steps after a pot is broken. The first mediator plays the animation, and its
 * completion signal releases a game start that was waiting, opens the end panel with the same data
 * and removes the pot view. The second dresses the share offer and handles its button, building
 * the address from the site root taken at injection. Both listeners hold a handle to their
 * mediator, so a late signal or click after its end does nothing.
 */
#include "table/PotBrokenViewMediator.h"

#include "framework/LibraryManager.h"
#include "framework/Platform.h"
#include "framework/SOGameManager.h"
#include "platform/engine/Canvas.h"
#include "signin/SigninSettings.h"
#include "table/GameFinishedView.h"

namespace kolvar::table {

void PotBrokenViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    model_ = Optional<IIngameModel>(in);
    gameStarting_ = Optional<GameStartingSignal>(in);
}

void PotBrokenViewMediator::OnRegister() {
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    if (!view || !tweens) return;
    s_.Play(PanelServices::Clip(&framework::Sounds::Canak, "Canak"));
    auto self = base::MakeHandle(this);
    // Added before Animate is called, so a completion raised during that call is still heard, and
    // it is heard once.
    view->AnimationCompletedSignal.AddOnce([self] {
        if (self) self->OnAnimationCompleted();
    });
    view->Animate(*tweens, kCoins);
}

void PotBrokenViewMediator::OnAnimationCompleted() {
    auto* view = View.Get();
    if (!view) return;
    // The flag is cleared before the signal goes out, so listeners already see a model that no
    // longer waits for the pot.
    if (model_ && model_->WaitForPotAnimation()) {
        model_->SetWaitForPotAnimation(false);
        if (gameStarting_) gameStarting_->Dispatch();
    }
    // The end panel opens before the pot view goes: a start countdown waiting for the pot view's
    // end removes that panel again.
    auto handle = View;
    if (s_.Views)
        if (auto* finished = s_.Views->Create<GameFinishedView>()) finished->Data = view->Data;
    // The handle is asked again because opening the end panel may already have removed this view.
    if (auto* v = handle.Get(); v && s_.Views) s_.Views->Destroy(*v);
}

void SharePotBrokenViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    // Without settings the root stays empty, and the share button then opens no page.
    if (auto settings = Optional<signin::SigninSettings>(in)) siteRoot_ = settings->WebSiteRoot;
}

std::string SharePotBrokenViewMediator::ShareAddress(const std::string& siteRoot) {
    // Searching backwards from position 0 tests the start of the string only. Passing it also
    // proves the root isn't empty, which the call to back() below relies on.
    if (siteRoot.rfind("https://", 0) != 0) return {};
    std::string root = siteRoot;
    if (root.back() != '/') root += '/';
    // The root ends in exactly one added or existing slash here. With a GameId of 7 the query
    // reads g=7, followed by the two fixed values.
    return root + "share/fb.php?g=" + std::to_string(framework::SOGameManager::GameId) + "&t=2&v=1";
}

void SharePotBrokenViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    s_.Play(PanelServices::Clip(&framework::Sounds::Canak, "Canak"));
    if (auto* canvas = view->Object()->Find<engine::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(kSortingOrder);
    }
    if (auto* text = view->Text.Get()) text->SetText(s_.T("Kırdığın çanağı Facebook'ta paylaş."));
    if (auto* button = view->ShareButton.Get()) {
        // Each language's catalogue names its own picture.
        if (auto* image = button->Object()->Find<Image>())
            if (auto sprite = framework::LibraryManager::getSprite(s_.T("Share-Tr")))
                image->SetSprite(sprite);
        auto self = base::MakeHandle(this);
        button->onClick.AddListener([self] {
            if (self) self->OnShare();
        });
    }
}

// The first click counts and later ones are ignored. The offer closes even when there is no
// address or no browser to open it.
void SharePotBrokenViewMediator::OnShare() {
    if (shared_) return;
    shared_ = true;
    s_.Click();
    const std::string url = ShareAddress(siteRoot_);
    if (!url.empty())
        if (auto* browser = framework::Platform::Current().browser) browser->Open(url);
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

}  // namespace kolvar::table
