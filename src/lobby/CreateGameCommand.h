#pragma once
// A create-table request from the card game's dialog: the stake must lie in the salon's range
// and the user must hold one and a half times the stake in chips; otherwise an alert, and the
// dialog stays open. A request that passes goes to the room service and closes the dialog.

#include <cstdint>
#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::lobby {

class CreateGameCommand : public inject::Command {
public:
    void SetValues(const std::string& roomName, const gameserver::SFSObjectPtr& settings) {
        RoomName = roomName;
        Settings = settings;
    }
    void Inject(inject::Injector& in);
    void Execute() override;

    // Exact: 2 x chips >= 3 x stake in 64 bits, so chips above 2^24 compare correctly.
    static bool HasChipsFor(std::int64_t chips, std::int32_t stake);

    std::string RoomName;
    gameserver::SFSObjectPtr Settings;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<table::DestroyCreateGameSignal> DestroyCreateGame;

private:
    std::string T(const std::string& text) const;
};

}  // namespace kolvar::lobby
