/*
 * On registration the mediator fills the three images from the sprites kept in the model, and the
 * view then stays open until its button is pressed. If the model has no usable set, the view
 * closes by itself through the same handler.
 */
#include "cardgame/HiddenCardsView.h"

#include "framework/Platform.h"

namespace kolvar::cardgame {

void HiddenCardsViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    kolvarModel_ = in.Get<IKolvarModel>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
    localization_ = in.Get<framework::ILocalizationService>();
}

void HiddenCardsViewMediator::OnRegister() {
    HiddenCardsView* view = View.Get();
    if (!view) return;
    if (auto* t = view->InfoText.Get())
        t->SetText(localization_ ? localization_->_("Yerdeki kartlar") : "Yerdeki kartlar");
    if (auto* b = view->CloseButton.Get())
        b->onClick.AddListener([self = HandleOf(this)] {
            if (auto* m = self.Get()) m->OnCloseButtonClicked();
        });
    const auto* cards = kolvarModel_ ? &kolvarModel_->HiddenCards() : nullptr;
    const auto* sprites = kolvarModel_ ? &kolvarModel_->HiddenCardSprites() : nullptr;
    // Needs three cards or more and one sprite per card. Three cards with two sprites fail the
    // test, so no image is set and the view goes on to close itself.
    if (cards && sprites && cards->size() > 2 && sprites->size() == cards->size()) {
        const base::Handle<engine::Image>* images[] = {&view->Card1, &view->Card2, &view->Card3};
        for (std::size_t i = 0; i < 3; ++i)
            if (auto* image = images[i]->Get()) image->SetSprite((*sprites)[i]);
        return;
    }
    // With no tween manager there is nothing to time the delay, so the close happens at once.
    auto* tweens = framework::Platform::Current().tweens;
    if (!tweens) {
        OnCloseButtonClicked();
        return;
    }
    tweens->Delay(base::Handle<HiddenCardsView>(View), kSelfCloseSeconds, [self = HandleOf(this)] {
        if (auto* m = self.Get()) m->OnCloseButtonClicked();
    });
}

// The timed close comes here too, so it also plays the click sound.
void HiddenCardsViewMediator::OnCloseButtonClicked() {
    HiddenCardsView* view = View.Get();
    if (!view) return;
    if (auto* sounds = framework::Sounds::Instance.Get())
        if (playAudio_) playAudio_->Dispatch(sounds->Click, 1.0f);
    if (views_) views_->Destroy(*view);
}

}  // namespace kolvar::cardgame
