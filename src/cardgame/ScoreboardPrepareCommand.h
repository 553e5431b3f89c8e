#pragma once
// The table screen's scoreboard button: ask the current table for its scores ("$GST"), or fail at
// once when no table is current.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class ScoreboardPrepareCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) {
        RoomService = in.Get<connection::IRoomService>();
        SmartFoxService = in.Get<connection::ISmartFoxService>();
        ScoreboardFailed = in.Get<table::ScoreboardFailedSignal>();
    }
    void Execute() override;

    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<table::ScoreboardFailedSignal> ScoreboardFailed;
};

}  // namespace kolvar::cardgame
