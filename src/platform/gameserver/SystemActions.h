/*
 * Gives names to the 16-bit action numbers that a message carries next to its controller byte. A
 * number has the meaning given here only under the system controller, which is why the transport
 * checks the controller before it compares the action. The values travel on the wire, so both ends
 * must agree on them, and the gaps in the numbering have to stay.
 */
#pragma once
// The protocol's system action ids, shared by the client and the local server.

#include <cstdint>

namespace kolvar::gameserver {

namespace Action {
// The transport takes the reply with this id as the end of the connection attempt and stops the
// attempt's timer.
inline constexpr std::int16_t kHandshake = 0;
inline constexpr std::int16_t kLogin = 1;
inline constexpr std::int16_t kLogout = 2;
inline constexpr std::int16_t kJoinRoom = 4;
inline constexpr std::int16_t kCreateRoom = 6;
inline constexpr std::int16_t kGenericMessage = 7;
inline constexpr std::int16_t kChangeRoomName = 8;
inline constexpr std::int16_t kChangeRoomPassword = 9;
inline constexpr std::int16_t kSetRoomVariables = 11;
inline constexpr std::int16_t kSetUserVariables = 12;
inline constexpr std::int16_t kCallExtension = 13;
inline constexpr std::int16_t kLeaveRoom = 14;
inline constexpr std::int16_t kSubscribeRoomGroup = 15;
inline constexpr std::int16_t kUnsubscribeRoomGroup = 16;
inline constexpr std::int16_t kSpectatorToPlayer = 17;
inline constexpr std::int16_t kPlayerToSpectator = 18;
inline constexpr std::int16_t kChangeRoomCapacity = 19;
inline constexpr std::int16_t kManualDisconnection = 26;
// Replies with this id are used up on the network thread and never reach the event queue.
inline constexpr std::int16_t kPingPong = 29;
inline constexpr std::int16_t kInviteUsers = 300;
inline constexpr std::int16_t kInvitationReply = 301;
inline constexpr std::int16_t kQuickJoinGame = 303;
inline constexpr std::int16_t kUserEnterRoom = 1000;
inline constexpr std::int16_t kUserCountChange = 1001;
inline constexpr std::int16_t kUserLost = 1002;
inline constexpr std::int16_t kRoomLost = 1003;
inline constexpr std::int16_t kUserExitRoom = 1004;
inline constexpr std::int16_t kClientDisconnection = 1005;
inline constexpr std::int16_t kReconnectionFailure = 1006;
}  // namespace Action

}  // namespace kolvar::gameserver
