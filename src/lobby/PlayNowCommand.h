#pragma once
// Play now in a named salon (the home screen after its salon join, the quick-play salon card, the
// salon room's button): the room service asks the server for a seat, or, while the user already
// sits at a table, an alert says so and nothing is sent.

#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

class PlayNowCommand : public inject::Command {
public:
    void SetValues(const std::string& roomName) { RoomName = roomName; }
    void Inject(inject::Injector& in);
    void Execute() override;

    std::string RoomName;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
};

}  // namespace kolvar::lobby
