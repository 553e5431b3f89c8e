#pragma once
// The table-settings dialog: shows the current table's settings as they stand in its "settings"
// room variable; it changes and sends nothing.

#include <memory>

#include "connection/IRoomService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class GameSettingsView : public engine::View {
public:
    base::Handle<engine::Button> CloseButton;
    base::Handle<engine::Text> BetText;
    base::Handle<engine::Toggle> UITypeToggle;
    base::Handle<engine::Toggle> UIToggle5, UIToggle15, UIToggle60;
    base::Handle<engine::Toggle> UIToggle51, UIToggle101, UIToggle151;
    base::Handle<engine::Toggle> UIChatToggle, UISpectatorsToggle, UIInviteToggle;
    base::Handle<engine::Text> TypeCoopText, ScoreLabel, TimeLabel, ChatsLabel, SpectatorsLabel,
        InviteOnlyLabel, CloseLabel;
};

class GameSettingsViewMediator : public framework::LoggingMediatorOf<GameSettingsView> {
public:
    // Without a current table the dialog goes away this long after it opened.
    static constexpr double kNoTableCloseSeconds = 0.1;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void Close(bool withClick);

    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<table::DestroyGameSettingsViewSignal> destroySettings_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    inject::ListenerToken destroyToken_{};
    bool closed_ = false;
};

}  // namespace kolvar::cardgame
