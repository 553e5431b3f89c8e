#pragma once
// The table screen: the frame around the card board with the seats, the table number, stake and
// pot, the menu of table actions, the side panels, arrival pop-ups and the level-up banner.

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/Room.h"
#include "table/IngamePlayerView.h"

namespace kolvar::table {

using engine::Button;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;

class IngameView : public engine::View {
public:
    // The table room; set by the creator right after creating the view.
    gameserver::RoomPtr Room;

    Handle<RectTransform> RoomUserListContainer;
    Handle<Button> Overlay;
    Handle<RectTransform> LazyView;
    Handle<Text> LazyViewText;
    Handle<Button> RoomListButton, BuyButton, RoomChatButton, DropdownButton, ReportButton,
        GeneralChatButton, RadioButton;
    Handle<RectTransform> RoomNo, Canak;
    Handle<Text> BetText, PotText, NoText;
    Handle<SceneObject> Chip;
    // Where the seat widget of each place is put; the screen loads one into each when it opens.
    Handle<RectTransform> SeatBottom, SeatLeft, SeatTop, SeatRight;
    Handle<IngamePlayerView> PlayerBottom, PlayerLeft, PlayerTop, PlayerRight;
    Handle<RectTransform> ChatPanel;
    Handle<SceneObject> BadgeChat;
    Handle<SceneObject> Dropdown;
    Handle<Button> BreakButton, ScoreboardButton, GameSettingsButton, QuitButton;
    Handle<RectTransform> NotificationContainer;
    Handle<SceneObject> NotificationUserItem;
    Handle<RectTransform> LevelChangedView;
    Handle<Text> LevelText, NewLevelText;
    Handle<Text> RoomListButtonText, PrivateChatButtonText, BuyButtonText, BreakButtonText,
        ScoreboardButtonText, GameSettingsButtonText, QuitButtonText, ReportButtonText;
};

// One arrival pop-up: the arriving user's picture.
class NotificationUserItemView : public engine::Cloneable<NotificationUserItemView, engine::View> {
public:
    Handle<engine::RawImage> ProfilePicture;
    void RemapReferences(const engine::CopyMap& map) override { map.RemapInPlace(ProfilePicture); }
};

}  // namespace kolvar::table
