#pragma once
// First step of a room join: a salon joined only to create a table or play now does that and
// ends the sequence, so the salon screen does not open.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class SmartFoxJoinAndPlayCommand : public inject::Command {
public:
    void SetValues(const RoomPtr& room, const EventPtr& event) {
        Room = room;
        Event = event;
    }
    void Inject(inject::Injector& in) {
        SmartFoxService = in.Get<ISmartFoxService>();
        RoomService = in.Get<IRoomService>();
    }
    void Execute() override;

    RoomPtr Room;
    EventPtr Event;
    std::shared_ptr<ISmartFoxService> SmartFoxService;
    std::shared_ptr<IRoomService> RoomService;
};

// The signed-in user left a table of a salon that was joined only for it: the salon goes too.
class UserExitRoomCommand : public inject::Command {
public:
    void SetValues(const RoomPtr& room, const UserPtr& user, const EventPtr& event) {
        Room = room;
        User = user;
        Event = event;
    }
    void Inject(inject::Injector& in) {
        SmartFoxService = in.Get<ISmartFoxService>();
        RoomService = in.Get<IRoomService>();
    }
    void Execute() override;

    RoomPtr Room;
    UserPtr User;
    EventPtr Event;
    std::shared_ptr<ISmartFoxService> SmartFoxService;
    std::shared_ptr<IRoomService> RoomService;
};

}  // namespace kolvar::connection
