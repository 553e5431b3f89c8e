#pragma once
// An invitation received from another user; answered with an invitation reply request.

#include <cstdint>
#include <memory>

#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::gameserver {

namespace InvitationReply {
inline constexpr std::uint8_t kAccept = 0;
inline constexpr std::uint8_t kRefuse = 1;
inline constexpr std::uint8_t kExpired = 255;  // local to the client, never sent
}  // namespace InvitationReply

struct Invitation {
    std::int32_t id = 0;
    UserPtr inviter;
    UserPtr invitee;  // the own user
    std::int32_t secondsForAnswer = 0;
    SFSObjectPtr params;  // never null
};

using InvitationPtr = std::shared_ptr<Invitation>;

}  // namespace kolvar::gameserver
