/*
 * Turns messages and buzzes into requests on the connection and keeps private chats in a map keyed
 * by user name. Overloads that take a name or a room record look up the live object at the client
 * and pass it to the overload for that object, which checks it and the connection; a lookup that
 * finds nothing therefore ends as None. Inject has to run before PostConstruct, which ties the
 * clearing of the map to the lost-connection signal.
 */
#include "chat/ChatService.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "connection/UserSettingsHelper.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::chat {

using connection::ChatSendResult;
using connection::SmartFoxQueueType;
using gameserver::SFSObject;

void ChatService::Inject(inject::Injector& in) {
    SmartFoxService = in.Get<connection::ISmartFoxService>();
    RoomService = in.Get<connection::IRoomService>();
    SmartFoxConnectionLost = in.Get<connection::SmartFoxConnectionLostSignal>();
}

void ChatService::PostConstruct() {
    if (SmartFoxConnectionLost)
        SmartFoxConnectionLost->AddListener(
            base::MakeHandle(static_cast<base::Trackable*>(this)),
            [this](const std::string&, const gameserver::EventPtr&) { ClearChats(); });
}

// Includes the null check on SmartFoxService, so code that has passed this test may dereference
// the pointer.
bool ChatService::CanSend() const {
    return SmartFoxService && SmartFoxService->IsConnected();
}

void ChatService::AddCustomizationInfo(SFSObject& data) const {
    using S = connection::UserSettingsHelper;
    std::string font = DEFAULT_FONT, color = DEFAULT_COLOR, nickColor = DEFAULT_COLOR;
    const auto settings = SmartFoxService ? SmartFoxService->Settings() : nullptr;
    // Each setting replaces its default independently: a VIP with a valid Color but no NickColor
    // sends the chosen text colour and "#000000" for the nick.
    if (settings && connection::UserHelper::IsVIP(SmartFoxService->Me())) {
        if (auto v = settings->Font()) font = *v;
        if (auto v = settings->Color(); v && engine::IsValidColour(*v)) color = *v;
        if (auto v = settings->NickColor(); v && engine::IsValidColour(*v)) nickColor = *v;
    }
    data.PutUtfString(S::FONT_TYPE, font);
    data.PutUtfString(S::COLOR, color);
    data.PutUtfString(S::NICK_COLOR, nickColor);
}

ChatSendResult ChatService::Send(const connection::RoomVOPtr& room, const std::string& message) {
    if (!room || !SmartFoxService) return ChatSendResult::None;
    return Send(SmartFoxService->Client().GetRoomByName(room->Name), message);
}

ChatSendResult ChatService::Send(const gameserver::RoomPtr& room, const std::string& message) {
    if (!room || !CanSend()) return ChatSendResult::None;
    auto data = SFSObject::NewInstance();
    AddCustomizationInfo(*data);
    // A game room gets no roomType key at all, so the missing key is what tells table chat from
    // the "static" rooms.
    if (!room->IsGame()) data->PutUtfString(ROOM_TYPE, ROOM_TYPE_STATIC);
    SmartFoxService->Send(gameserver::PublicMessageRequest{message, data, room},
                          SmartFoxQueueType::NONE);
    // Sent means the request was handed to the connection, not that it was delivered.
    return ChatSendResult::Sent;
}

ChatSendResult ChatService::Send(const gameserver::UserPtr& user, const std::string& message) {
    if (!user || !CanSend()) return ChatSendResult::None;
    auto data = SFSObject::NewInstance();
    AddCustomizationInfo(*data);
    SmartFoxService->Send(gameserver::PrivateMessageRequest{message, user->Id(), data},
                          SmartFoxQueueType::NONE);
    return ChatSendResult::Sent;
}

ChatSendResult ChatService::Send(const std::string& userId, const std::string& message) {
    if (!SmartFoxService) return ChatSendResult::None;
    return Send(SmartFoxService->Client().GetUserByName(userId), message);
}

ChatSendResult ChatService::SendVibration(const gameserver::UserPtr& user) {
    if (!user || !CanSend()) return ChatSendResult::None;
    auto params = SFSObject::NewInstance();
    // The buzz names its receiver by Name, whereas a private message is addressed by the numeric
    // Id.
    params->PutUtfString(RECEIVER, user->Name());
    SmartFoxService->Send(
        gameserver::ExtensionRequest{connection::SmartFoxExtensionCommands::SendVibration, params,
                                     nullptr},
        SmartFoxQueueType::NONE);
    return ChatSendResult::Sent;
}

ChatSendResult ChatService::SendVibration(const std::string& id) {
    if (!SmartFoxService) return ChatSendResult::None;
    return SendVibration(SmartFoxService->Client().GetUserByName(id));
}

connection::PrivateChatVOPtr ChatService::GetPrivateChat(const gameserver::UserPtr& user) const {
    // The user overloads reduce to Name, so a chat is found under the same key whichever overload
    // is used.
    return user ? GetPrivateChat(user->Name()) : nullptr;
}

connection::PrivateChatVOPtr ChatService::GetPrivateChat(const std::string& id) const {
    auto it = chats_.find(id);
    return it == chats_.end() ? nullptr : it->second;
}

void ChatService::ClearChat(const gameserver::UserPtr& user) {
    if (user) ClearChat(user->Name());
}

void ChatService::ClearChat(const std::string& id) {
    // Erasing an unknown id does nothing, so callers need not look it up first.
    chats_.erase(id);
}

}  // namespace kolvar::chat
