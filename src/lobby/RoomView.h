#pragma once
// The salon room screen's fields, bound by its layout; the logic is the mediator's. The opener
// sets Room (the salon's record from the salon list, none when the list does not name it) and
// GroupName right after creating the view.

#include <string>

#include "connection/RoomVO.h"
#include "lobby/RoomListViewScroll.h"
#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

class RoomView : public engine::View {
public:
    base::Handle<RoomListViewScroll> STScroll;
    connection::RoomVOPtr Room;
    // The salon's group, which is also the name of the salon's own room.
    std::string GroupName;

    base::Handle<engine::Text> TitleText;
    base::Handle<engine::Button> BackButton, AdminButton, BuyButton, ReportButton;
    base::Handle<engine::RectTransform> BottomButtonContainer;
    base::Handle<engine::Button> CreateGameButton, PlayNowButton;
    base::Handle<engine::RectTransform> RoomList;
    base::Handle<engine::SceneObject> RoomItemTemplate;
    base::Handle<engine::Button> GeneralChatButton, RadioButton;
    // The salon chat's widgets; its panel drives them.
    base::Handle<engine::RectTransform> ChatContainer;
    base::Handle<engine::SceneObject> ChatOverlay;
    base::Handle<engine::Button> ChatActivateButton, ChatActivateInRoomViewButton, ChatSendButton;
    base::Handle<engine::InputField> ChatInput;
    base::Handle<engine::SceneObject> NotificationToggle;
    base::Handle<engine::RectTransform> ChatMessageContainer, ChatScroller;
    base::Handle<engine::SceneObject> ChatItemTemplate;
    // The count of unread private messages.
    base::Handle<engine::SceneObject> BadgeChat;
    // Where the salon's user list is placed.
    base::Handle<engine::RectTransform> UserListContainer;
    base::Handle<engine::Text> GameRoomsText;
    base::Handle<engine::Text> ChatTitleText, NotificationsText, SendButtonText,
        CreateGameButtonText, PlayNowButtonText, PrivateChatButtonText, BuyButtonText,
        ReportButtonText;

    // The salon's group: the record's name, else what the opener gave.
    const std::string& SalonName() const { return Room ? Room->Name : GroupName; }
};

}  // namespace kolvar::lobby
