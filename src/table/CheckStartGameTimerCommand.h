#pragma once
// "$SGT", the server's start countdown: whether the local player may leave, the card game told a
// start is coming, and the pre-game panel opened or restarted with the seconds; while a
// broken-pot animation plays, the panel waits for it to close. Ends the response sequence.

#include <cstdint>
#include <memory>

#include "connection/IRoomService.h"
#include "connection/ResponseCommand.h"
#include "framework/IViewManagerService.h"
#include "framework/ViewSignals.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

class CheckStartGameTimerCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$SGT";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    void OpenPanel();

    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<IIngameModel> IngameModel;
    std::shared_ptr<GameStartingSignal> GameStarting;
    std::shared_ptr<framework::ViewDestroyedSignal> ViewDestroyed;
    std::int32_t time = 0;
    inject::ListenerToken waiting_ = 0;
};

// "$SG", a seat declared ready (0 clears every mark): the seat views follow it.
class CheckStartGameCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$SG";
    void Inject(inject::Injector& in) { StartGame = in.Get<StartGameSignal>(); }
    void Execute() override {
        if (Command != kActsOn || !StartGame) return;
        StartGame->Dispatch(Data ? Data->GetInt("slotId") : 0);
    }

private:
    std::shared_ptr<StartGameSignal> StartGame;
};

}  // namespace kolvar::table
