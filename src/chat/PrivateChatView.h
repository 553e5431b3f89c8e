#pragma once
// The older private-chat window: a floating, draggable window with its partners' rows, one
// conversation's lines and an input; its row and its launcher button. The logic is the
// mediators'.

#include <string>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Tween.h"

namespace kolvar::chat {

using base::Handle;

class PrivateChatView : public engine::View {
public:
    gameserver::UserPtr User;
    inject::Signal<gameserver::UserPtr> OpenUsersPanelSignal;
    inject::Signal<> ShowSignal;

    Handle<engine::SceneObject> OverlayTemplate, ChatItemTemplate, UserItemTemplate;
    Handle<engine::SceneObject> ChatPanel;
    Handle<engine::Button> ProfilePictureButton;
    Handle<engine::RawImage> ProfilePicture;
    Handle<engine::Text> UsernameText;
    Handle<engine::Button> BlockButton, VibrationButton, ReportButton, SendButton;
    Handle<engine::InputField> ChatInputField;
    Handle<engine::SceneObject> ChatInputCanvas;
    Handle<engine::Button> ActivateButton;
    Handle<engine::ScrollRect> ChatListScroller;
    Handle<engine::SceneObject> UsersList;
    Handle<engine::SceneObject> MoveButton;
    Handle<engine::Button> MinimizeButton, CloseButton;
    Handle<engine::ScrollRect> UserListScroller;
    Handle<engine::Text> BlockButtonText, VibrationButtonText, ReportButtonText, SendButtonText,
        UserListTitle;

    // Opens on that partner (no caller in this client).
    void OpenWithUser(const gameserver::UserPtr& user) {
        User = user;
        OpenUsersPanelSignal.Dispatch(user);
    }
    void Show() { ShowSignal.Dispatch(); }
};

class PrivateChatUserItemView : public engine::Cloneable<PrivateChatUserItemView, engine::View> {
public:
    std::string Id;
    Handle<engine::Text> UsernameText;
    Handle<engine::Button> CloseButton;
    Handle<engine::Image> Image;
    std::string SpriteActive, SpriteReaded, SpriteNew;

    // Blinks between "new" and "read" every 0.5 s while on; shows "read" at once either way.
    void UnreadAnimation(bool on);
    void SetActive(bool active);
    bool HasUnreadAnimation() const { return blink_.IsActive(); }
    bool ShowsActive() const;

private:
    void Show(const std::string& sprite);
    tween::DelayedCall blink_;
};

class PrivateChatButtonView : public engine::View {
public:
    void Animate(bool run);

private:
    tween::Tween pulse_;
    bool pulsing_ = false;
};

}  // namespace kolvar::chat
