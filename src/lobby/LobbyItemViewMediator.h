#pragma once
// One salon card: its texts from the salon's record, a tap that enters the salon (or starts quick
// play for the quick-play salon), and the create-table button. A tap shows the busy overlay until
// the salon room opens, the server refuses the salon, or the watchdog gives up.

#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "framework/RoutineRunnerService.h"
#include "lobby/LobbyItemView.h"
#include "lobby/LobbySignals.h"
#include "platform/engine/Routine.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::lobby {

class LobbyItemViewMediator : public framework::LoggingMediatorOf<LobbyItemView> {
public:
    static constexpr double kJoinWatchdog = 15.0;
    static constexpr const char* kQuickPlaySalon = "serisalon";

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void OnClick();
    void OnCreateGame();
    void UpdateTexts();
    bool WatchdogRunning() const { return _routine.Running(); }

    // The lowest stake of a range such as "1000 - 5000", grouped and followed by the chip glyph.
    static std::string BetRangeLabel(const std::string& betRange);

private:
    engine::Routine Watchdog();
    void StopWatchdog();
    void Click() const;
    std::string T(const std::string& text) const;

    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::IRoutineRunnerService> routines_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::SmartFoxRoomsUpdatedSignal> roomsUpdated_;
    std::shared_ptr<connection::SmartFoxRoomJoinSignal> roomJoin_;
    std::shared_ptr<RoomSubscribeFailedSignal> subscribeFailed_;
    std::shared_ptr<PlayNowSignal> playNow_;
    std::shared_ptr<table::RequestCreateGameSignal> requestCreateGame_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;

    engine::RoutineHandle _routine;
};

}  // namespace kolvar::lobby
