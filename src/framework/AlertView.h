#pragma once
// The alert dialog (plain look with coloured buttons, or the store look) and its mediator, the
// command that opens one, and the busy overlay.

#include <functional>
#include <memory>
#include <vector>

#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/inject/Command.h"
#include "platform/inject/Mediator.h"

namespace kolvar::framework {

class AlertView : public engine::View {
public:
    AlertVOPtr VO;
    base::Handle<engine::Text> Text;
    base::Handle<engine::Text> TextStore;
    base::Handle<engine::SceneObject> ButtonContainer;
    base::Handle<engine::SceneObject> RedButtonTemplate;
    base::Handle<engine::SceneObject> GreenButtonTemplate;
    base::Handle<engine::Button> Overlay;
    base::Handle<engine::Button> StoreButton;
    base::Handle<engine::Button> CloseButton;
    std::vector<base::Handle<engine::SceneObject>> Icon;  // chips, gems, VIP, gold VIP
    base::Handle<engine::SceneObject> Background;
    base::Handle<engine::SceneObject> BackgroundStore;
};

class AlertViewMediator : public LoggingMediatorOf<AlertView> {
public:
    static constexpr double kFadeSeconds = 0.5;
    static constexpr double kClimbSeconds = 2.0;
    static constexpr const char* kCloseText = "KAPAT";

    // Opens the store for the store look; the store's subsystem installs it.
    static inline std::function<void(IViewManagerService&)> OpenStore;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void Update() override;

    // The copies made from the button templates, in order.
    const std::vector<base::Handle<engine::Button>>& Buttons() const { return buttons_; }
    bool Closing() const { return closing_; }

private:
    void Press(int32_t index);
    void CloseById(const std::string& id);
    void FadeOutThen(std::function<void()> done);
    void LockInput();
    void Destroy();

    std::shared_ptr<IViewManagerService> views_;
    std::shared_ptr<DestroyAlertViewWithIdSignal> destroyWithId_;
    std::shared_ptr<PlayAudioSignal> playAudio_;
    base::Handle<engine::Canvas> canvas_;
    base::Handle<engine::CanvasGroup> group_;
    std::vector<base::Handle<engine::Button>> buttons_;
    double lastUpdate_ = 0;
    bool closing_ = false;
};

class ShowAlertCommand : public inject::Command {
public:
    void SetValues(const AlertVOPtr& vo) { VO = vo; }
    void Inject(inject::Injector& in) { ViewManager = in.Get<IViewManagerService>(); }
    void Execute() override;

    AlertVOPtr VO;
    std::shared_ptr<IViewManagerService> ViewManager;
};

// The full-screen "please wait" panel; locked, so there is one instance for the whole run.
class LoadingView : public engine::View {
public:
    base::Handle<engine::Text> Text;
};

class LoadingViewMediator : public LoggingMediatorOf<LoadingView> {
public:
    void Inject(inject::Injector& in) { localization_ = in.Get<ILocalizationService>(); }
    void OnRegister() override;

private:
    std::shared_ptr<ILocalizationService> localization_;
};

}  // namespace kolvar::framework
