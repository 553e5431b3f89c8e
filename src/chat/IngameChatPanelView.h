/*
 * Holds handles to the parts of the chat drawer and has no behaviour of its own: the component
 * registry fills them by name and IngameChatPanelViewMediator works on them. A handle can be
 * empty, so it is tested before use.
 */
#pragma once
// The table screen's chat drawer: the table chat, the salon chat and the table list, with one
// text input and the quick-message buttons shared by the two chats.

#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace kolvar::chat {

using base::Handle;

class IngameChatPanelView : public engine::View {
public:
    Handle<engine::Button> CloseButton;
    Handle<engine::ScrollRect> GameChatScroller, RoomChatScroller;
    Handle<engine::Button> TabSwitcherGameChatButton, TabSwitcherRoomChatButton,
        TabSwitcherUserListButton;
    // Entry i of both lists belongs to quick message i, so their order must agree.
    std::vector<Handle<engine::Button>> AutoButton;
    std::vector<Handle<engine::Text>> AutoButtonText;
    // The bottom edges of the first two are raised by the keyboard's height; the third is not
    // moved.
    Handle<engine::RectTransform> ChatPanelContainer, ChatInputContainer, ChatContainer;
    Handle<engine::SceneObject> GameChatSelected, RoomChatSelected, UserListSelected;
    Handle<engine::InputField> ChatInputField;
    Handle<engine::Button> SendButton;
    Handle<engine::SceneObject> ChatItemTemplate;
    // The input canvas is sorted one step above its background.
    Handle<engine::Canvas> ChatInputBackgroundCanvas, ChatInputCanvas;
    Handle<engine::Button> ActivateButton;
    Handle<engine::SceneObject> OverlayTemplate;
    Handle<engine::Toggle> HideChat;
    Handle<engine::SceneObject> UserItemTemplate;
    // Players' rows go into UserContainer, other users' rows into SpectatorContainer.
    Handle<engine::RectTransform> UserListContainer, UserContainer, SpectatorContainer;
    Handle<engine::Text> GameChatLabelText, GameChatLabelSelectedText, RoomChatLabelText,
        RoomChatLabelSelectedText, UserListLabelText, UserListLabelSelectedText, SendButtonText,
        SpectatorsLabelText, TableHiddenText;
};

}  // namespace kolvar::chat
