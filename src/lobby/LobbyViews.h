#pragma once
// The lobby's smaller views: the radio panel, the notification prompt, the invitation pop-ups,
// the invite dialog with its rows, the waiting-for-players dialog and the best-users screen. Their
// fields are bound by their layouts; the logic is their mediators'.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/CopyMap.h"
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

// One row of the invite dialog; a plain component, its handlers belong to the dialog.
class InviteUserItemView : public engine::Cloneable<InviteUserItemView> {
public:
    Handle<RawImage> ProfilePicture;
    Handle<Text> UsernameText, ChipsText;
    Handle<engine::Button> InviteButton;
    Handle<Text> InviteButtonText;

    // A row copied from the template points at its own elements.
    void RemapReferences(const engine::CopyMap& map) override {
        map.RemapInPlace(ProfilePicture);
        map.RemapInPlace(UsernameText);
        map.RemapInPlace(ChipsText);
        map.RemapInPlace(InviteButton);
        map.RemapInPlace(InviteButtonText);
    }
};

// Inviting the users of the salon or the friends to the own table.
class InviteView : public engine::View {
public:
    Handle<engine::Button> CloseButton;
    Handle<engine::ScrollRect> Scroller, ScrollerFriends;
    Handle<InviteUserItemView> InviteUserItemTemplate;
    Handle<engine::Button> SaloonButton, FriendsButton;
    Handle<SceneObject> SaloonSelected, FriendsSelected;
    Handle<Text> TitleText, SaloonText, SaloonSelectedText, FriendsText, FriendsSelectedText;
};

// The table owner waits for opponents: invite, or start with robots in the empty seats.
class PlayWithBotsView : public engine::View {
public:
    Handle<engine::Text> Text;
    std::vector<Handle<Image>> Blips;
    Handle<engine::Button> CloseButton;
    Handle<engine::Text> CloseButtonText;
    Handle<engine::Button> StartButton;
    Handle<engine::Text> StartButtonText;
};

// One ranked card of the best-users screen.
class BestUserItemView : public engine::Cloneable<BestUserItemView> {
public:
    Handle<Image> Border;
    std::string ProfilePictureURL;
    Handle<RawImage> ProfilePicture;
    Handle<Text> NameText, NumberText, TQText;
    Handle<SceneObject> bottom;
    Handle<Text> LevelText;
};

// The server's ranking of players, refilled by every "$GBU" answer while it is open.
class BestUsersView : public engine::View {
public:
    gameserver::SFSObjectPtr Data;
    Handle<engine::Button> BackButton;
    Handle<Text> TitleText;
    Handle<engine::ScrollRect> BestUsersScroll;
    std::vector<Handle<BestUserItemView>> BestUserItems;
    std::vector<Handle<engine::Button>> categoryButton;
    std::vector<Handle<engine::Button>> typeButton;
    engine::Colour SelectedColor = engine::Colour::White();
    engine::Colour NormalColor = engine::Colour::White();
};

}  // namespace kolvar::lobby
