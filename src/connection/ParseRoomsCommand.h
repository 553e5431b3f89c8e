#pragma once
// "$GL": the salon list of the answer is merged into the room service.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class ParseRoomsCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::GroupList;
    void Inject(inject::Injector& in) { RoomService = in.Get<IRoomService>(); }
    void Execute() override;
    std::shared_ptr<IRoomService> RoomService;
};

}  // namespace kolvar::connection
