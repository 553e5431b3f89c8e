/*
 * Gathers handles to the controls of the public tab, the private tab, the user list, the complaint
 * box and the staff actions, which ChatPanelViewMediator reaches through its own handle to the
 * view. SetUserId only stores the opening target; the mediator reads it in OpenDelayed, so a call
 * after that does not switch the panel.
 */
#pragma once
// The global chat panel's elements, bound by its layout; the logic is the mediator's.

#include <string>
#include <vector>

#include "chat/ChatPanelScroll.h"
#include "chat/ChatPanelUserScroll.h"
#include "connection/IGlobalChatPanel.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::chat {

using base::Handle;
using engine::Button;
using engine::InputField;
using engine::RectTransform;
using engine::SceneObject;

class ChatPanelView : public engine::View, public connection::IGlobalChatPanel {
public:
    // The open tab's label gets SelectedColor and the other gets NormalColor; both stay white
    // unless set.
    engine::Colour NormalColor = engine::Colour::White();
    engine::Colour SelectedColor = engine::Colour::White();
    Handle<Button> Block, CloseButton, Overlay;
    Handle<RectTransform> Container;
    Handle<Button> UserBlockUnBlockButton, ComplaintButton, VibrationButton;
    Handle<Button> PublicButton, PrivateButton;

    Handle<SceneObject> PublicChatPanel;
    Handle<ChatPanelScroll> PublicChatPanelScroll;
    Handle<RectTransform> PublicChatPanelContainer, PublicChatInputContainer;
    Handle<InputField> PublicChatInputField;
    Handle<Button> PublicSendButton, PublicActivateButton, PublicGoBottomButton;

    Handle<SceneObject> PrivateChatPanel;
    Handle<ChatPanelScroll> PrivateChatPanelScroll;
    Handle<RectTransform> PrivateChatPanelContainer, PrivateChatInputContainer;
    Handle<InputField> PrivateChatInputField;
    Handle<Button> PrivateSendButton, PrivateActivateButton, PrivateGoBottomButton;

    Handle<ChatPanelUserScroll> UserPanelScroll;

    Handle<SceneObject> MessageComplaint;
    Handle<Button> MessageComplaintCloseButton, MessageComplaintSendButton;
    // A button's position here is its complaint type, and the check at the same position marks it,
    // so both vectors must keep the same order.
    std::vector<Handle<Button>> MessageComplaintTypeButton;
    std::vector<Handle<SceneObject>> MessageComplaintTypeCheck;

    // ActionButton toggles ActionButtonsContainer; the other three ask for confirmation before
    // their command is sent.
    Handle<Button> ActionButton, ChatClearButton, ChatCloseButton, ChatOpenButton;
    Handle<SceneObject> ActionButtonsContainer;

    // What the panel opens on, set by the opener: empty the public tab, "0" the private tab, a
    // user id the conversation with that user.
    std::string UserId;

    void SetUserId(const std::string& userId) override { UserId = userId; }
};

}  // namespace kolvar::chat
