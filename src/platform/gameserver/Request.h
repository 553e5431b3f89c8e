#pragma once
// Requests the application sends through GameServerClient::Send. Plain data: the client turns
// them into packets with its session state (token, own user, last joined room).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::gameserver {

struct LoginRequest {
    std::string userName;
    std::string password;  // sent only as a hash with the session token; "" sends ""
    std::string zoneName;  // empty: the zone given to Connect
    SFSObjectPtr params;   // optional custom login data
};

struct LogoutRequest {};

struct ExtensionRequest {
    std::string command;
    SFSObjectPtr params;  // an empty object is sent when null
    RoomPtr room;         // null: the zone extension
};

struct JoinRoomRequest {
    std::string roomName;
};

struct LeaveRoomRequest {
    RoomPtr room;  // null: an empty request (the server's default)
};

struct SubscribeRoomGroupRequest {
    std::string groupId;
};

struct UnsubscribeRoomGroupRequest {
    std::string groupId;
};

struct InviteUsersRequest {
    std::vector<UserPtr> invitees;
    std::int16_t secondsForAnswer = 10;
    SFSObjectPtr params;
};

struct InvitationReplyRequest {
    InvitationPtr invitation;
    std::uint8_t reply = InvitationReply::kAccept;
    SFSObjectPtr params;
};

struct PublicMessageRequest {
    std::string message;
    SFSObjectPtr params;
    RoomPtr room;  // null: the last joined room
};

struct PrivateMessageRequest {
    std::string message;
    std::int32_t recipientId = 0;
    SFSObjectPtr params;
};

// Recipient modes of moderator and administrator messages.
namespace RecipientMode {
inline constexpr std::int32_t kToUser = 0;
inline constexpr std::int32_t kToRoom = 1;
inline constexpr std::int32_t kToGroup = 2;
inline constexpr std::int32_t kToZone = 3;
}  // namespace RecipientMode

struct AdminMessageRequest {
    std::string message;
    std::int32_t recipientMode = RecipientMode::kToZone;  // to the zone: no target
    SFSObjectPtr params;
};

using Request =
    std::variant<LoginRequest, LogoutRequest, ExtensionRequest, JoinRoomRequest, LeaveRoomRequest,
                 SubscribeRoomGroupRequest, UnsubscribeRoomGroupRequest, InviteUsersRequest,
                 InvitationReplyRequest, PublicMessageRequest, PrivateMessageRequest,
                 AdminMessageRequest>;

// System action ids.
namespace Action {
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

// Generic message kinds (key "t").
namespace MessageType {
inline constexpr std::uint8_t kPublic = 0;
inline constexpr std::uint8_t kPrivate = 1;
inline constexpr std::uint8_t kModerator = 2;
inline constexpr std::uint8_t kAdmin = 3;
inline constexpr std::uint8_t kObject = 4;
inline constexpr std::uint8_t kBuddy = 5;
}  // namespace MessageType

}  // namespace kolvar::gameserver
