#pragma once
// The base of the card game's handlers in the extension-response sequence: a handler acts only on
// its own command string while a table is current; one that acted ends the card game's sequence
// for that response.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ResponseCommand.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class KolvarResponseCommand : public connection::ResponseCommand {
public:
    std::shared_ptr<connection::IRoomService> RoomService;

protected:
    void InjectRoomService(inject::Injector& in) {
        RoomService = in.Get<connection::IRoomService>();
    }
    bool Acts(const char* own) const {
        return Command == own && Data && RoomService && RoomService->CurrentGame();
    }
};

}  // namespace kolvar::cardgame
