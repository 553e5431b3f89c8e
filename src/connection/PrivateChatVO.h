#pragma once
// One private conversation kept by the chat service, and one of its messages.

#include <memory>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::connection {

struct PrivateChatMessageVO {
    gameserver::UserPtr User;  // the sender
    std::string Message;
    gameserver::SFSObjectPtr Data;  // the message's extra object; may be null
    std::string Name;               // the sender's screen name
    std::string Color, NickColor, FontType;
};

struct PrivateChatVO {
    gameserver::UserPtr User;  // the partner
    std::string Id, Name, PictureName;
    std::vector<PrivateChatMessageVO> Messages;  // oldest first
};

using PrivateChatVOPtr = std::shared_ptr<PrivateChatVO>;

}  // namespace kolvar::connection
