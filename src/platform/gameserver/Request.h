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
#include "platform/gameserver/SystemActions.h"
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
