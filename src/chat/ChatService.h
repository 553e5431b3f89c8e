#pragma once
// The chat service: public and private messages and the buzz through the connection, with the
// sender's chat look; and the store of private conversations, emptied on a lost connection.

#include <memory>
#include <string>

#include "connection/IChatService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/base/Handle.h"
#include "platform/inject/Injector.h"

namespace kolvar::chat {

class ChatService : public connection::IChatService, public virtual base::Trackable {
public:
    static constexpr const char* DEFAULT_FONT = "Myriad Web Pro";
    static constexpr const char* DEFAULT_COLOR = "#000000";
    static constexpr const char* ROOM_TYPE = "roomType";
    static constexpr const char* ROOM_TYPE_STATIC = "static";
    static constexpr const char* RECEIVER = "receiver";

    void Inject(inject::Injector& in);
    void PostConstruct();

    using IChatService::Send;
    using IChatService::SendVibration;
    connection::ChatSendResult Send(const connection::RoomVOPtr& room,
                                    const std::string& message) override;
    connection::ChatSendResult Send(const gameserver::RoomPtr& room,
                                    const std::string& message) override;
    connection::ChatSendResult Send(const gameserver::UserPtr& user,
                                    const std::string& message) override;
    connection::ChatSendResult Send(const std::string& userId, const std::string& message) override;
    connection::ChatSendResult SendVibration(const gameserver::UserPtr& user) override;
    connection::ChatSendResult SendVibration(const std::string& id) override;

    PrivateChats& GetPrivateChats() override { return chats_; }
    connection::PrivateChatVOPtr GetPrivateChat(const gameserver::UserPtr& user) const override;
    connection::PrivateChatVOPtr GetPrivateChat(const std::string& id) const override;
    // Keeps nothing: incoming private messages live in the panels that show them.
    void AddPrivateChat(const gameserver::UserPtr&, const gameserver::UserPtr&, const std::string&,
                        const gameserver::SFSObjectPtr&) override {}
    void ClearChat(const gameserver::UserPtr& user) override;
    void ClearChat(const std::string& id) override;
    void ClearChats() override { chats_.clear(); }

    // The sender's chat look: a VIP's own settings, anyone else's the defaults; a colour that is
    // not "#RRGGBB" or "#RRGGBBAA" is replaced by the default so receivers never get markup.
    void AddCustomizationInfo(gameserver::SFSObject& data) const;

    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<connection::SmartFoxConnectionLostSignal> SmartFoxConnectionLost;

private:
    bool CanSend() const;

    PrivateChats chats_;
};

}  // namespace kolvar::chat
