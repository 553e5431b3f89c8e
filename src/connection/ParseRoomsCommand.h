#pragma once
// "$GL": the salon list of the answer is merged into the room service. Every entry's user count
// is summed ("lobby" and the administrators' salon too) and handed to OnlineCount, which the
// lobby overrides to show it.

#include <cstdint>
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

protected:
    // The users of every entry together, before the list reaches the room service.
    virtual void OnlineCount(std::int64_t) {}
};

}  // namespace kolvar::connection
