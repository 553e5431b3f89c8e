#pragma once
// The one road by which the client writes chat: public messages into a room, private messages
// and the buzz to one user, and the store of private conversations. Refusals are the server's
// business; a send answers Sent when it handed a request to the connection, None otherwise.

#include <map>
#include <string>

#include "connection/ChatSendResult.h"
#include "connection/PrivateChatVO.h"
#include "connection/RoomVO.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::connection {

class IChatService {
public:
    using PrivateChats = std::map<std::string, PrivateChatVOPtr>;

    virtual ~IChatService() = default;

    virtual ChatSendResult Send(const RoomVOPtr& room, const std::string& message) = 0;
    virtual ChatSendResult Send(const gameserver::RoomPtr& room, const std::string& message) = 0;
    virtual ChatSendResult Send(const gameserver::UserPtr& user, const std::string& message) = 0;
    // `userId` is a server user name.
    virtual ChatSendResult Send(const std::string& userId, const std::string& message) = 0;
    virtual ChatSendResult SendVibration(const gameserver::UserPtr& user) = 0;
    virtual ChatSendResult SendVibration(const std::string& id) = 0;

    // The store itself, not a copy.
    virtual PrivateChats& GetPrivateChats() = 0;
    virtual PrivateChatVOPtr GetPrivateChat(const gameserver::UserPtr& user) const = 0;
    virtual PrivateChatVOPtr GetPrivateChat(const std::string& id) const = 0;
    virtual void AddPrivateChat(const gameserver::UserPtr& from, const gameserver::UserPtr& to,
                                const std::string& message,
                                const gameserver::SFSObjectPtr& data) = 0;
    virtual void ClearChat(const gameserver::UserPtr& user) = 0;
    virtual void ClearChat(const std::string& id) = 0;
    virtual void ClearChats() = 0;
};

}  // namespace kolvar::connection
