/*
 * Labels the page, decides which game buttons show, and on a tap plays the click sound and hands
 * the address to the platform's browser. A button's position in the view's list also selects its
 * visibility and its address, so all three must keep the same order.
 */
#include "lobby/OurGamesViewMediator.h"

#include "framework/Platform.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::lobby {

void OurGamesViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    localization_ = in.Get<framework::ILocalizationService>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
}

void OurGamesViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* back = view->BackButton.Get())
        back->onClick.AddListener([this] {
            if (auto* v = View.Get(); v && views_) views_->Destroy(*v);
        });
    const auto T = [this](const char* text) {
        return localization_ ? localization_->_(text) : std::string(text);
    };
    if (auto* title = view->OurGamesTitle.Get()) title->SetText(T("Oyunlarımız"));
    for (const auto& text : view->GameButtonText)
        if (auto* t = text.Get()) t->SetText(T("Git"));
    // A layout with more buttons than addresses leaves the extra ones hidden.
    for (std::size_t j = 0; j < view->GameButton.size(); ++j) {
        auto* button = view->GameButton[j].Get();
        if (!button) continue;
        // The bounds test comes first. With six addresses, indices 0, 1, 3 and 5 show; 2 and 4
        // stay hidden.
        button->Object()->SetActive(j < kAddresses.size() && Shown(j));
        button->onClick.AddListener([this, j] { Open(j); });
    }
}

void OurGamesViewMediator::Open(std::size_t index) const {
    if (playAudio_) playAudio_->Dispatch(framework::Sounds::ClickClip(), 1.0f);
    // Buttons beyond the address list get a listener too, so the index is checked before the array
    // is read.
    if (index >= kAddresses.size()) return;
    if (auto* browser = framework::Platform::Current().browser) browser->Open(kAddresses[index]);
}

}  // namespace kolvar::lobby
