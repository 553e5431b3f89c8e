#pragma once
// The lobby's smaller views: the radio panel, the notification prompt and the invitation pop-ups.
// Their fields are bound by their layouts; the logic is their mediators'.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISwitcher.h"
#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::lobby {

using base::Handle;
using engine::Button;
using engine::Image;
using engine::RawImage;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;

// The small always-on-top radio panel: expand, on/off and volume.
class RadioView : public engine::View {
public:
    Handle<RectTransform> Container;
    Handle<engine::Button> Button;
    Handle<engine::Slider> Slider;
    Handle<engine::UISwitcher> Switcher;
};

// The one-time question after the first sign-in whether the user wants notices.
class UserNotificationView : public engine::View {
public:
    Handle<Text> HiText, Message;
    Handle<engine::Button> YesButton, LaterButton;
};

// A table invitation from a user of the same salon, one at a time from its queue.
class InviteRequestView : public engine::View {
public:
    std::vector<gameserver::InvitationPtr> Queue;
    Handle<Text> UsernameText, InfoText;
    Handle<RectTransform> SettingsContainer;
    Handle<RectTransform> TimerBarMask;
    Handle<Image> TimerBar;
    Handle<engine::Button> DeclineButton, AcceptButton;
    Handle<Text> DeclineButtonText, AcceptButtonText;
};

// A friend's invitation to his table; the server-message handler sets the first five fields
// right after creating it.
class InviteMyFriendRequestView : public engine::View {
public:
    static constexpr std::int32_t kDefaultTime = 2;
    std::string ScreenName;
    std::string Message;
    std::string RoomGroup;
    std::string RoomName;
    std::int32_t Time = kDefaultTime;
    Handle<Text> UsernameText, InfoText;
    Handle<RectTransform> TimerBarMask;
    Handle<Image> TimerBar;
    Handle<engine::Button> DeclineButton, AcceptButton;
    Handle<Text> DeclineButtonText, AcceptButtonText;
};

}  // namespace kolvar::lobby
