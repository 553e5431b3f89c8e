#include "lobby/LobbyComponents.h"

#include "lobby/HomeView.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::lobby {

void RegisterLobbyComponents() {
    using V = HomeView;
    engine::ComponentRegistry::Global()
        .Register<V>("HomeView")
        .Ref("DisconnectButton", &V::DisconnectButton)
        .Ref("TestButton", &V::TestButton)
        .Ref("ChatButton", &V::ChatButton)
        .Ref("OurGamesButton", &V::OurGamesButton)
        .Ref("BadgeChat", &V::BadgeChat)
        .Ref("BadgeFriendReqest", &V::BadgeFriendReqest)
        .Ref("LobyTypeContainer", &V::LobyTypeContainer)
        .Ref("GameTypeButtonContainer", &V::GameTypeButtonContainer)
        .Ref("DuelloTypeButtonContainer", &V::DuelloTypeButtonContainer)
        .Ref("DuelloButton", &V::DuelloButton)
        .Ref("DuelloButtonPlayNow", &V::DuelloButtonPlayNow)
        .RefList<engine::Button>("DuelloButtonType",
                                 [](V& v, std::vector<engine::Button*> buttons) {
                                     v.DuelloButtonType.clear();
                                     for (auto* b : buttons)
                                         v.DuelloButtonType.push_back(base::MakeHandle(b));
                                 })
        .Ref("SaloonButton", &V::SaloonButton)
        .Ref("SaloonButtonPlayNow", &V::SaloonButtonPlayNow)
        .Ref("UserInfoPanel", &V::UserInfoPanel)
        .Ref("ProfilePicture", &V::ProfilePicture)
        .Ref("NameText", &V::NameText)
        .Ref("PointsText", &V::PointsText)
        .Ref("GemsText", &V::GemsText)
        .Ref("VipIcon", &V::VipIcon)
        .Ref("VipIconGold", &V::VipIconGold)
        .Ref("LevelStar", &V::LevelStar)
        .Ref("LevelText", &V::LevelText)
        .Ref("RequiredPointText", &V::RequiredPointText)
        .Ref("TopRightButtons", &V::TopRightButtons)
        .Ref("RadioButton", &V::RadioButton)
        .Ref("RadioDetails", &V::RadioDetails)
        .Ref("LobbyContainer", &V::LobbyContainer)
        .Ref("PlayNowButton", &V::PlayNowButton)
        .Ref("BottomButtons", &V::BottomButtons)
        .Ref("FriendsButton", &V::FriendsButton)
        .Ref("BuyButton", &V::BuyButton)
        .Ref("BuyButtonDiamond", &V::BuyButtonDiamond)
        .Ref("BuyGoldVipButton", &V::BuyGoldVipButton)
        .Ref("SettingsButton", &V::SettingsButton)
        .Ref("HelpButton", &V::HelpButton)
        .Ref("PrizeButton", &V::PrizeButton)
        .Ref("ReportButton", &V::ReportButton)
        .Ref("LeaderboardButton", &V::LeaderboardButton)
        .Ref("SignupButton", &V::SignupButton)
        .Ref("AdminVeskButton", &V::AdminVeskButton)
        .Ref("AdminVeskUserCount", &V::AdminVeskUserCount)
        .Ref("UserCount", &V::UserCount)
        .RefList<engine::SceneObject>("tqs",
                                      [](V& v, std::vector<engine::SceneObject*> chips) {
                                          v.tqs.clear();
                                          for (auto* c : chips)
                                              v.tqs.push_back(base::MakeHandle(c));
                                      })
        .Ref("discount", &V::discount)
        .Ref("PlayNowButtonText", &V::PlayNowButtonText)
        .Ref("BuyButtonText", &V::BuyButtonText)
        .Ref("SignupButtonText", &V::SignupButtonText);
}

}  // namespace kolvar::lobby
