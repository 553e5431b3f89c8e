#pragma once
// The global chat panel's list of private conversations on the engine's recycling list: newest
// conversations on top, at most kMaxRecords of them, each row with its presence dot, unread
// badge and the frame of its state (selected, VIP).

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "chat/ChatItemModel.h"
#include "chat/ChatListOwner.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RecyclingList.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Promise.h"

namespace kolvar::chat {

class ChatUserData : public engine::Cloneable<ChatUserData> {
public:
    int itemIndex = -1;
    std::string userId, lastChatTime, photoThb, photoBig;
    bool isVip = false, isOnline = false, isSelected = false;
    base::Handle<engine::RawImage> profileImage;
};

class ChatUserViewsHolder : public engine::Cloneable<ChatUserViewsHolder> {
public:
    base::Handle<engine::Button> selectButton, closeButton;
    base::Handle<engine::Text> screenNameText, lastChatTimeText, badgeText;
    base::Handle<engine::RawImage> picture;
    base::Handle<engine::Image> iconBorder;
    base::Handle<engine::SceneObject> badge, online;
    base::Handle<ChatUserData> itemData;
    inject::PromiseToken picturePromise;
};

class ChatPanelUserScroll : public engine::Cloneable<ChatPanelUserScroll, ChatListOwner> {
public:
    static constexpr size_t kMaxRecords = 500;

    std::deque<ChatIUserModel> chatUserList;
    std::map<std::string, size_t> chatUserModelList;  // user id to the record's position
    bool freezeContentEndEdgeOnCountChange = false;

    void addUser(const gameserver::SFSObject& user, bool refresh, bool add);
    void addUserTop(ChatIUserModel model, bool freezeEndEdge, bool refresh);
    void sendTop(float duration);
    void selectedUser(const std::string& userId);
    std::string getFirstUserId() const;
    void removeUser(int itemIndex, const std::string& userId);
    const ChatIUserModel* Find(const std::string& userId) const;

    void OnBindRow(engine::RecyclingRow& row, int index) override;

private:
    ChatUserViewsHolder& Holder(engine::RecyclingRow& row);
    void Reindex();
};

}  // namespace kolvar::chat
