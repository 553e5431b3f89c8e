#pragma once
// The end of a game: "$GF" is kept in the table model and the card game told to finish its
// animations; when it has, the end panel opens, or for a broken pot the pot animation (and the
// share offer for a Facebook player who broke it).

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "signin/ILoginService.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

// "$GF" in the response sequence; ends it.
class CheckGameFinishedCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$GF";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    std::shared_ptr<GameFinishedReadySignal> GameFinishedReady;
    std::shared_ptr<IIngameModel> IngameModel;
};

// GameFinishedSignal(result), raised by the card game once its queue reached the end.
class GameFinishedCommand : public inject::Command {
public:
    void SetValues(const gameserver::SFSObjectPtr& data) { Data = data; }
    void Inject(inject::Injector& in);
    void Execute() override;
    gameserver::SFSObjectPtr Data;

private:
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<IIngameModel> IngameModel;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<signin::ILoginService> LoginService;
};

}  // namespace kolvar::table
