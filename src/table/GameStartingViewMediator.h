#pragma once
// The pre-game panel: the table's stake, type, winning score and move time; the wait for players
// or the countdown to the start, which declares the local player ready ("$SG") when it runs out;
// quit, invite and start-with-robots. The first deal closes it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Injector.h"
#include "platform/inject/Mediator.h"
#include "platform/tween/TweenManager.h"
#include "table/GameInterfaceSignals.h"
#include "table/GameRoomHelper.h"
#include "table/GameStartingView.h"
#include "table/IIngameModel.h"
#include "table/ITableNeighbours.h"

namespace kolvar::table {

class GameStartingViewMediator : public inject::MediatorOf<GameStartingView> {
public:
    static constexpr double kTimerDelay = 0.1;
    static constexpr double kCloseAfterStart = 0.3;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    // 0: the wait for other players; otherwise the countdown from `seconds`.
    void InitTimer(std::int32_t seconds);
    // The buttons for the waiting (false) or the counting (true) panel.
    void SetButton(bool starting);

private:
    void StartNow();
    void Quit();
    void Invite();
    void StartWithRobots();
    void OnGameStarted();
    void Click() const;
    std::string T(const std::string& text) const;
    tween::TweenManager* Tweens() const;

    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<IIngameModel> IngameModel;
    std::shared_ptr<GameStartedSignal> GameStarted;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<ITableNeighbours> Neighbours;

    tween::Tween timer_;
    std::optional<GameRoomSettingsHelper> settings;
};

}  // namespace kolvar::table
