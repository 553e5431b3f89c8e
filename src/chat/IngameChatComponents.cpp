/*
 * Tells the component registry how to build the in-game chat's two view types, linking each part
 * name in a layout to the member that receives it. The strings are the contract with the layouts:
 * a member can be renamed freely here, but a changed string no longer matches its layout.
 * Registration has to happen before a layout that uses these views is built.
 */
#include "chat/IngameChatComponents.h"

#include "chat/IngameChatPanelView.h"
#include "chat/IngameChatUserItemView.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::chat {

namespace {
// Makes the setter that RefList needs for a vector member. T is deduced from the member's element
// type, so one template serves both the buttons and their texts.
template <typename T>
auto Handles(std::vector<base::Handle<T>> IngameChatPanelView::*field) {
    // The member pointer is captured by value because the setter is used after this function has
    // returned.
    return [field](IngameChatPanelView& v, std::vector<T*> items) {
        (v.*field).clear();
        // Clearing first makes a repeated binding replace the list instead of extending it. The
        // order of items is kept, which matters because the mediator matches buttons and texts to
        // quick messages by index.
        for (auto* item : items) (v.*field).push_back(base::MakeHandle(item));
    };
}
}  // namespace

void RegisterIngameChatComponents() {
    using V = IngameChatPanelView;
    auto& r = engine::ComponentRegistry::Global();
    r.Register<V>("IngameChatPanelView")
        .Ref("CloseButton", &V::CloseButton)
        .Ref("GameChatScroller", &V::GameChatScroller)
        .Ref("RoomChatScroller", &V::RoomChatScroller)
        .Ref("TabSwitcherGameChatButton", &V::TabSwitcherGameChatButton)
        .Ref("TabSwitcherRoomChatButton", &V::TabSwitcherRoomChatButton)
        .Ref("TabSwitcherUserListButton", &V::TabSwitcherUserListButton)
        .RefList<engine::Button>("AutoButton", Handles(&V::AutoButton))
        .RefList<engine::Text>("AutoButtonText", Handles(&V::AutoButtonText))
        .Ref("ChatPanelContainer", &V::ChatPanelContainer)
        .Ref("ChatInputContainer", &V::ChatInputContainer)
        .Ref("ChatContainer", &V::ChatContainer)
        .Ref("GameChatSelected", &V::GameChatSelected)
        .Ref("RoomChatSelected", &V::RoomChatSelected)
        .Ref("UserListSelected", &V::UserListSelected)
        .Ref("ChatInputField", &V::ChatInputField)
        .Ref("SendButton", &V::SendButton)
        .Ref("ChatItemTemplate", &V::ChatItemTemplate)
        .Ref("ChatInputBackgroundCanvas", &V::ChatInputBackgroundCanvas)
        .Ref("ChatInputCanvas", &V::ChatInputCanvas)
        .Ref("ActivateButton", &V::ActivateButton)
        .Ref("OverlayTemplate", &V::OverlayTemplate)
        .Ref("HideChat", &V::HideChat)
        .Ref("UserItemTemplate", &V::UserItemTemplate)
        .Ref("UserListContainer", &V::UserListContainer)
        .Ref("UserContainer", &V::UserContainer)
        .Ref("SpectatorContainer", &V::SpectatorContainer)
        .Ref("GameChatLabelText", &V::GameChatLabelText)
        .Ref("GameChatLabelSelectedText", &V::GameChatLabelSelectedText)
        .Ref("RoomChatLabelText", &V::RoomChatLabelText)
        .Ref("RoomChatLabelSelectedText", &V::RoomChatLabelSelectedText)
        .Ref("UserListLabelText", &V::UserListLabelText)
        .Ref("UserListLabelSelectedText", &V::UserListLabelSelectedText)
        .Ref("SendButtonText", &V::SendButtonText)
        .Ref("SpectatorsLabelText", &V::SpectatorsLabelText)
        .Ref("TableHiddenText", &V::TableHiddenText);
    using U = IngameChatUserItemView;
    // The row is a type of its own because the mediator copies UserItemTemplate for a user and
    // then finds this component on the copy.
    r.Register<U>("IngameChatUserItemView")
        .Ref("ActionButton", &U::ActionButton)
        .Ref("UsernameText", &U::UsernameText)
        .Ref("ScoreText", &U::ScoreText)
        .Ref("VIPIconMale", &U::VIPIconMale)
        .Ref("VIPIconFemale", &U::VIPIconFemale);
}

}  // namespace kolvar::chat
