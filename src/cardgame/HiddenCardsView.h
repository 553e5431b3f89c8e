/*
 * The view only holds handles to its widgets, while its mediator fills them from the model when it
 * registers and later asks the view manager to destroy the view.
 */
#pragma once
// Shows the faces of the three cards that lay face down in the centre once the server reveals
// them.

#include <memory>

#include "cardgame/IKolvarModel.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::cardgame {

class HiddenCardsView : public engine::View {
public:
    base::Handle<engine::Text> InfoText;
    base::Handle<engine::Button> CloseButton;
    base::Handle<engine::Text> CloseButtonText;
    base::Handle<engine::Image> Card1;
    base::Handle<engine::Image> Card2;
    base::Handle<engine::Image> Card3;
};

class HiddenCardsViewMediator : public framework::LoggingMediatorOf<HiddenCardsView> {
public:
    // Delay before the view closes itself, used only when the model cannot supply three cards with
    // matching sprites.
    static constexpr double kSelfCloseSeconds = 0.1;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    // Shared by the button and the timed close. It does nothing once the view is gone, so a late
    // second call is harmless.
    void OnCloseButtonClicked();

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<IKolvarModel> kolvarModel_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<framework::ILocalizationService> localization_;
};

}  // namespace kolvar::cardgame
