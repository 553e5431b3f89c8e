#pragma once
// The lobby's rows of the response sequence: the salon list with the online count ("$GL"), the
// game-type answer ("$PGT"), a refused salon subscription ("$RSF") and the salon the server picked
// for play now ("$PNR").

#include <cstdint>
#include <memory>

#include "connection/IRoomService.h"
#include "connection/ParseRoomsCommand.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "lobby/LobbySignals.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

using connection::SmartFoxExtensionCommands;

// The connection's salon-list row, which also writes the online count into the home screen.
class ParseRoomsCommand : public connection::ParseRoomsCommand {
protected:
    void OnlineCount(std::int64_t total) override;
};

// "$PGT": raises the game-type signal with "gt"; the sequence goes on.
class PickGameTypeCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::PickGameType;
    void Inject(inject::Injector& in) { PickGameType = in.Get<PickGameTypeSignal>(); }
    void Execute() override;
    std::shared_ptr<PickGameTypeSignal> PickGameType;
};

// "$RSF": the home screen and the salon card stop waiting; the sequence ends.
class CheckRoomSubscribeFailedCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::RoomSubscribeFailed;
    void Inject(inject::Injector& in) { RoomSubscribeFailed = in.Get<RoomSubscribeFailedSignal>(); }
    void Execute() override;
    std::shared_ptr<RoomSubscribeFailedSignal> RoomSubscribeFailed;
};

// "$PNR" {"rn"}: during a play now started on the home screen the navigation walks to that salon
// (leaving the subscribed one first); otherwise, and always for a quick-play salon, play now runs
// in the named salon directly. The sequence goes on.
class PlayNowRequestCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::PlayNowRequest;
    static constexpr const char* kQuickPlayMark = "seriS";
    void Inject(inject::Injector& in) { RoomService = in.Get<connection::IRoomService>(); }
    void Execute() override;
    std::shared_ptr<connection::IRoomService> RoomService;
};

}  // namespace kolvar::lobby
