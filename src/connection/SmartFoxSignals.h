#pragma once
// The signals of the game-server connection: one per client event (the client's event always
// comes last; null where no event exists), plus the two the room service raises and the log-out
// notice. Small declarations, kept together so every subsystem includes one header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/ResponseReadWatch.h"
#include "connection/RoomVO.h"
#include "platform/gameserver/Event.h"
#include "platform/inject/Signal.h"

namespace kolvar::connection {

using gameserver::EventPtr;
using gameserver::InvitationPtr;
using gameserver::RoomPtr;
using gameserver::SFSObjectPtr;
using gameserver::UserPtr;
using Names = std::vector<std::string>;

class SmartFoxConnectionResultSignal : public inject::Signal<bool, float, EventPtr> {};
class SmartFoxConnectionLostSignal : public inject::Signal<std::string, EventPtr> {};
class SmartFoxLoginResultSignal : public inject::Signal<UserPtr, SFSObjectPtr, EventPtr> {};
class SmartFoxLoginErrorSignal : public inject::Signal<std::int16_t, std::string, EventPtr> {};
class SmartFoxLogoutResultSignal : public inject::Signal<EventPtr> {};
class SmartFoxPingPongSignal : public inject::Signal<std::int32_t, EventPtr> {};
class SmartFoxUserVariablesUpdateSignal : public inject::Signal<UserPtr, Names, EventPtr> {};
class SmartFoxUserEnterRoomSignal : public inject::Signal<RoomPtr, UserPtr, EventPtr> {};
class SmartFoxUserExitRoomSignal : public inject::Signal<RoomPtr, UserPtr, EventPtr> {};
class SmartFoxRoomJoinSignal : public inject::Signal<RoomPtr, EventPtr> {};
class SmartFoxRoomJoinErrorSignal : public inject::Signal<std::int16_t, std::string, EventPtr> {};
class SmartFoxRoomAddSignal : public inject::Signal<RoomPtr, EventPtr> {};
class SmartFoxRoomRemoveSignal : public inject::Signal<RoomPtr, EventPtr> {};
class SmartFoxRoomGroupSubscribeSignal
    : public inject::Signal<std::string, std::vector<RoomPtr>, EventPtr> {};
class SmartFoxRoomGroupSubscribeErrorSignal
    : public inject::Signal<std::int16_t, std::string, EventPtr> {};
class SmartFoxRoomGroupUnsubscribeSignal : public inject::Signal<std::string, EventPtr> {};
class SmartFoxRoomGroupUnsubscribeErrorSignal
    : public inject::Signal<std::int16_t, std::string, EventPtr> {};
class SmartFoxRoomVariablesUpdateSignal : public inject::Signal<RoomPtr, Names, EventPtr> {};
class SmartFoxInvitationSignal : public inject::Signal<InvitationPtr, EventPtr> {};
class SmartFoxInvitationReplySignal
    : public inject::Signal<UserPtr, std::int32_t, SFSObjectPtr, EventPtr> {};
class SmartFoxInvitationReplyErrorSignal
    : public inject::Signal<std::int16_t, std::string, EventPtr> {};
class SmartFoxAdminMessageSignal
    : public inject::Signal<UserPtr, std::string, SFSObjectPtr, EventPtr> {};
class SmartFoxPrivateMessageSignal
    : public inject::Signal<UserPtr, std::string, SFSObjectPtr, EventPtr> {};
class SmartFoxPublicMessageSignal : public inject::Signal<RoomPtr, UserPtr, std::string, EventPtr> {
};
// The params are marked with the command before any handler runs, so a value read with the wrong
// type is logged with both (ResponseReadWatch.h).
class SmartFoxExtensionResponseSignal : public inject::Signal<std::string, SFSObjectPtr, EventPtr> {
public:
    void Dispatch(const std::string& command, const SFSObjectPtr& params, const EventPtr& event) {
        MarkResponse(command, params);
        Signal::Dispatch(command, params, event);
    }
};

// Raised by the room service after every merge of the salon list.
class SmartFoxRoomsUpdatedSignal : public inject::Signal<std::vector<RoomVOPtr>> {};
// Raised right before a salon-room join and before a table join ("$JR").
class SmartFoxJoinRoomStartedSignal : public inject::Signal<std::string> {};
// The user logged out on purpose (raised by the log-out road before it disconnects): the
// navigation target and a held login go, which a plain reconnect keeps.
class DisconnectSignal : public inject::Signal<> {};

}  // namespace kolvar::connection
