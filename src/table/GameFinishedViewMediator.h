#pragma once
// The end-of-game panel's mediator: titles, the card game's result details, the system message,
// and confetti for a winner; quit and accept (both hidden), and the timer bar nobody starts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/SystemSignals.h"
#include "platform/inject/Injector.h"
#include "platform/inject/Mediator.h"
#include "platform/tween/TweenManager.h"
#include "table/GameFinishedView.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

class GameFinishedViewMediator : public inject::MediatorOf<GameFinishedView> {
public:
    static constexpr std::int32_t kConfetti = 140;
    static constexpr float kTimerBarWidth = 386;

    // Whether `displayName` is one of the winners in `userName` (names joined by " ve "): whole
    // names after trimming, compared exactly; an empty name is nobody.
    static bool IsWinner(std::string_view userName, std::string_view displayName);

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void InitTimer(double seconds);

private:
    void Quit();
    void Accept();
    void Click() const;
    std::string T(const std::string& text) const;

    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<IIngameModel> IngameModel;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<PutGameFinishedDetailsSignal> PutGameFinishedDetails;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<GameIdleSignal> GameIdle;
    std::shared_ptr<framework::SystemMessageSignal> SystemMessage;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    tween::Tween timer_;
};

}  // namespace kolvar::table
