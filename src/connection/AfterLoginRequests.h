/*
 * Each request command fetches one service in Inject and makes a single call on it in Execute, so
 * Inject has to run first; the answers come back later as extension responses that other commands
 * handle.
 */
#pragma once
// Requests made after every server login.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

// The two requests below need only their injected service, not these values.
class AfterLoginCommand : public inject::Command {
public:
    void SetValues(const UserPtr& user, const SFSObjectPtr& data, const EventPtr& event) {
        User = user;
        Data = data;
        Event = event;
    }
    UserPtr User;
    SFSObjectPtr Data;
    EventPtr Event;
};

// Asks for the salon list ("$GL").
class RequestRoomsCommand : public AfterLoginCommand {
public:
    void Inject(inject::Injector& in) { RoomService = in.Get<IRoomService>(); }
    void Execute() override {
        // ParseRoomsCommand merges the answer into the room service; with a null service nothing
        // is requested.
        if (RoomService) RoomService->RequestRooms();
    }
    std::shared_ptr<IRoomService> RoomService;
};

// Asks for the account's e-mail ("$S").
class RequestEmailCommand : public AfterLoginCommand {
public:
    void Inject(inject::Injector& in) { SmartFoxService = in.Get<ISmartFoxService>(); }
    void Execute() override {
        // Returns no address here: ParseEmailCommand acts on the answer.
        if (SmartFoxService) SmartFoxService->RequestEmail();
    }
    std::shared_ptr<ISmartFoxService> SmartFoxService;
};

}  // namespace kolvar::connection
