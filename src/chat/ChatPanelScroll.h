#pragma once
// A message list of the global chat panel (one for the public channel, one for the open private
// conversation) on the engine's variable-height recycling list: the records in display order,
// oldest first, at most kMaxRecords of the newest; rows drawn on the sender's side, the pull for
// older messages and the go-to-end rule.

#include <cstdint>
#include <deque>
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

// What a message row's buttons act on.
class ChatItemData : public engine::Cloneable<ChatItemData> {
public:
    std::int32_t id = 0;
    std::string userId, screenName, gender, photoThb, photoBig;
    bool isPublic = false, isVip = false, online = false;
    base::Handle<engine::RawImage> profileImage;
};

// The parts of a message row, found once when the row is first bound.
class ChatItemViewsHolder : public engine::Cloneable<ChatItemViewsHolder> {
public:
    base::Handle<engine::Text> messsageText, screenNameText;
    base::Handle<engine::Button> button, profileButton;
    base::Handle<engine::RawImage> picture;
    base::Handle<engine::Image> iconBorder, titlePanel;
    base::Handle<ChatItemData> itemData;
    // The side the row was last drawn on: -1 not yet, 0 left, 1 right.
    int side = -1;
    bool vipBorder = false;
    inject::PromiseToken picturePromise;
};

class ChatPanelScroll : public engine::Cloneable<ChatPanelScroll, ChatListOwner> {
public:
    static constexpr size_t kMaxRecords = 500;

    bool isPublic = true;
    bool freezeContentEndEdgeOnCountChange = false;
    std::deque<ChatItemModel> chatItemList;
    std::string userId, receiverId, receiverScreenName;
    base::Handle<engine::SceneObject> refreshPanel;
    bool sendBottomActive = true;

    void addMessage(const std::string& type, const gameserver::SFSObject& message, bool refresh);
    void addMessageTop(ChatItemModel model, bool freezeEndEdge);
    void addMessageBottom(ChatItemModel model, bool freezeEndEdge, bool refresh);
    void Clear(bool clearReceiverId);
    void sendBottom(float duration);
    void hideGoBottom();
    void HideGizmo();
    void ShowGizmo();

    // The recycling list's calls.
    void OnBindRow(engine::RecyclingRow& row, int index) override;
    void OnRowIndexShifted(engine::RecyclingRow& row, int oldIndex, int newIndex) override;
    bool RowHasPendingSizeChange(int index) const override;
    void OnBeforeRowHeightApplied(engine::RecyclingRow& row, int index, float height) override;
    void OnViewportSizeChanged(engine::Vector2 size) override;
    void OnPullReleased(int sign) override;

private:
    ChatItemViewsHolder& Holder(engine::RecyclingRow& row);
    void UpdateTitleByItemIndex(ChatItemViewsHolder& h, const ChatItemModel& model);
    void DrawSide(ChatItemViewsHolder& h, bool own);
};

}  // namespace kolvar::chat
