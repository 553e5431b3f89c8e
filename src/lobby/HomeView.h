#pragma once
// The home screen's fields, all bound by its layout; the logic is the mediator's.

#include <vector>

#include "lobby/LobbyContainerView.h"
#include "lobby/LobbyItemTemplatesVO.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

using base::Handle;
using engine::Button;
using engine::RawImage;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;

class HomeView : public engine::View {
public:
    Handle<Button> DisconnectButton, TestButton, ChatButton, OurGamesButton;
    Handle<SceneObject> BadgeChat, BadgeFriendReqest;
    // The three pages.
    Handle<SceneObject> LobyTypeContainer, GameTypeButtonContainer, DuelloTypeButtonContainer;
    Handle<Button> DuelloButton, DuelloButtonPlayNow;
    // One per duel type, in the order of the duel type ids.
    std::vector<Handle<Button>> DuelloButtonType;
    Handle<Button> SaloonButton, SaloonButtonPlayNow;
    // The user panel.
    Handle<Button> UserInfoPanel;
    Handle<RawImage> ProfilePicture;
    Handle<Text> NameText, PointsText, GemsText;
    Handle<SceneObject> VipIcon, VipIconGold;
    Handle<RectTransform> LevelStar;
    Handle<Text> LevelText, RequiredPointText;
    Handle<RectTransform> TopRightButtons;
    Handle<Button> RadioButton;
    Handle<SceneObject> RadioDetails;
    // The salon carousel, whose children are the salon cards, and the cards' templates.
    Handle<LobbyContainerView> LobbyContainer;
    Handle<LobbyItemTemplatesVO> LobbyItemTemplates;
    Handle<Button> PlayNowButton;
    Handle<RectTransform> BottomButtons;
    Handle<Button> FriendsButton, BuyButton, BuyButtonDiamond, BuyGoldVipButton, SettingsButton,
        HelpButton, PrizeButton, ReportButton, LeaderboardButton, SignupButton, AdminVeskButton;
    Handle<Text> AdminVeskUserCount, UserCount;
    std::vector<Handle<SceneObject>> tqs;
    Handle<SceneObject> discount;
    Handle<Text> PlayNowButtonText, BuyButtonText, SignupButtonText;
};

}  // namespace kolvar::lobby
