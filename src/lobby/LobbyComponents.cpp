/*
 * Binds the lobby's view classes to the names their layouts use, so that a layout can name a
 * component and have its references and values put into C++ members. RegisterLobbyComponents is
 * the way in: it runs the helpers of the unnamed namespace, registers the home and starting
 * screens itself, and calls RegisterLobbyPanelComponents, which can also be called alone. All of
 * them write to the one global ComponentRegistry and return nothing. Each chain starts with a
 * type's name and adds one field per call, pairing a string with a member or a setter.
 */
#include "lobby/LobbyComponents.h"

#include "lobby/HomeView.h"
#include "lobby/HowToView.h"
#include "lobby/LeaderboardView.h"
#include "lobby/LobbyContainerView.h"
#include "lobby/LobbyItemTemplatesVO.h"
#include "lobby/LobbyItemView.h"
#include "lobby/LobbyViews.h"
#include "lobby/OurGamesView.h"
#include "lobby/RoomListViewItem.h"
#include "lobby/RoomListViewItemSeat.h"
#include "lobby/RoomListViewScroll.h"
#include "lobby/RoomUserListView.h"
#include "lobby/RoomView.h"
#include "lobby/STView.h"
#include "lobby/StartingView.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::lobby {

namespace {

// The salon carousel, its cards and their templates.
void RegisterCarouselComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    using C = LobbyContainerView;
    // The strings are the contract with the layouts and the compiler can't check them against the
    // members beside them. Renaming a C++ member is harmless as long as its string stays; changing
    // a string means changing the layouts too. Member binds plain values and Ref binds handles to
    // other objects. Here the values steer the carousel: pX, poX and centerY feed SlotPlace, and
    // _animationDuration is the length of the moves in Sort.
    registry.Register<C>("LobbyContainerView")
        .Member("Interactable", &C::Interactable)
        .Member("Locked", &C::Locked)
        .Ref("Disabler", &C::Disabler)
        .Member("_animationDuration", &C::_animationDuration)
        .Member("centerY", &C::centerY)
        .Member("pX", &C::pX)
        .Member("poX", &C::poX);
    using I = LobbyItemView;
    // The card's VO is deliberately absent from the layout names: it is run-time data that AddCard
    // sets on each copy of a template, while the fields below belong to the template itself.
    registry.Register<I>("LobbyItemView")
        .Ref("BetRangeText", &I::BetRangeText)
        .Ref("MinEntryText", &I::MinEntryText)
        .Ref("UserCountText", &I::UserCountText)
        .Ref("CreateGameButton", &I::CreateGameButton)
        .Ref("BetLabelText", &I::BetLabelText)
        .Ref("CreateGameButtonText", &I::CreateGameButtonText);
    using T = LobbyItemTemplatesVO;
    auto templates = registry.Register<T>("LobbyItemTemplatesVO");
    // The chain continues on the stored builder, so these calls add to the type registered above.
    // Each template is a member of its own, not an entry in a list, so a further one needs both a
    // member in LobbyItemTemplatesVO and a line here. A string paired with the wrong template
    // would still compile and would show up only as the wrong card on screen.
    templates.Ref("Beyvesk", &T::Beyvesk)
        .Ref("Caylakvesk", &T::Caylakvesk)
        .Ref("Hanvesk", &T::Hanvesk)
        .Ref("Tarvelin", &T::Tarvelin)
        .Ref("Sehvesk", &T::Sehvesk)
        .Ref("SeriSalon", &T::SeriSalon)
        .Ref("Sultanvesk", &T::Sultanvesk)
        .Ref("Ustavesk", &T::Ustavesk)
        .Ref("Yuzbirvesk", &T::Yuzbirvesk)
        .Ref("Asilvesk", &T::Asilvesk)
        .Ref("Bizimvesk", &T::Bizimvesk)
        .Ref("Genclikvesk", &T::Genclikvesk)
        .Ref("Gezginvesk", &T::Gezginvesk)
        .Ref("Girgirvesk", &T::Girgirvesk)
        .Ref("Pasavesk", &T::Pasavesk)
        .Ref("Sosyalvesk", &T::Sosyalvesk);
}

// The rules pages with the terms acceptance, and the page of the maker's other games.
void RegisterPageComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    using H = HowToView;
    // The page settings, IsDuello and the two dot colours, are values the layout writes directly.
    // TextItemTemplate and DotItemTemplate are references like the buttons, so the layout has to
    // point them at objects.
    registry.Register<H>("HowToView")
        .Member("IsDuello", &H::IsDuello)
        .Ref("Container", &H::Container)
        .Ref("AcceptContainer", &H::AcceptContainer)
        .Ref("TermOfUseButton", &H::TermOfUseButton)
        .Ref("PrivacyButton", &H::PrivacyButton)
        .Ref("AcceptButton", &H::AcceptButton)
        .Ref("OverlayButton", &H::OverlayButton)
        .Ref("BackButton", &H::BackButton)
        .Ref("CloseContainer", &H::CloseContainer)
        .Ref("CloseYesButton", &H::CloseYesButton)
        .Ref("CloseNoButton", &H::CloseNoButton)
        .Ref("CloseMessage", &H::CloseMessage)
        .Ref("TitleText", &H::TitleText)
        .Ref("Scroller", &H::Scroller)
        .Ref("DotsContainer", &H::DotsContainer)
        .Ref("TextItemTemplate", &H::TextItemTemplate)
        .Ref("DotItemTemplate", &H::DotItemTemplate)
        .Member("DotColorActive", &H::DotColorActive)
        .Member("DotColorDeactive", &H::DotColorDeactive);
    using O = OurGamesView;
    // The buttons and their captions arrive as two independent lists, each in the order its setter
    // receives it. Code that pairs GameButton[i] with GameButtonText[i] therefore depends on the
    // layout listing both in the same order and with the same length.
    registry.Register<O>("OurGamesView")
        .Ref("BackButton", &O::BackButton)
        .Ref("OurGamesTitle", &O::OurGamesTitle)
        .RefList<engine::Button>("GameButton",
                                 [](O& v, std::vector<engine::Button*> buttons) {
                                     // The incoming list replaces the old one. Without the clear,
                                     // setting three buttons twice on the same view would leave
                                     // six entries, the first three repeated; an empty incoming
                                     // list leaves the member empty.
                                     v.GameButton.clear();
                                     // The setter gets raw pointers, but the view keeps handles,
                                     // which are asked for their object at the time of use.
                                     // Appending one by one keeps the order.
                                     for (auto* b : buttons)
                                         v.GameButton.push_back(base::MakeHandle(b));
                                 })
        .RefList<engine::Text>("GameButtonText", [](O& v, std::vector<engine::Text*> texts) {
            v.GameButtonText.clear();
            for (auto* t : texts) v.GameButtonText.push_back(base::MakeHandle(t));
        });
}

// The salon room screen, its table list and the list's rows and seats.
void RegisterSalonComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<STView>("STView")
        .Ref("STScroll", &STView::STScroll)
        .Ref("STContent", &STView::STContent);
    // The item reference and the three numbers go through setters instead of member pointers. The
    // template argument fixes the type that each setter receives: a whole number for the count,
    // floating point for the width and height.
    registry.Register<RoomListViewScroll>("RoomListViewScroll")
        .RefTo<engine::SceneObject>("STItem",
                                    [](RoomListViewScroll& s, engine::SceneObject* o) {
                                        // A null object becomes an empty handle, because calling
                                        // ObjectHandle through a null pointer would be undefined.
                                        // It also clears a reference that was set earlier.
                                        s.STItem = o ? o->ObjectHandle()
                                                     : base::Handle<engine::SceneObject>();
                                    })
        .Field<int>("STItemCount", [](RoomListViewScroll& s, int v) { s.STItemCount = v; })
        .Field<float>("STItemWidth", [](RoomListViewScroll& s, float v) { s.STItemWidth = v; })
        .Field<float>("STItemHeight", [](RoomListViewScroll& s, float v) { s.STItemHeight = v; });
    using S = RoomListViewItemSeat;
    // The two default pictures are bound as values with Member, unlike ProfilePicture, which
    // refers to the component that displays one. Keep that split when adding further pictures.
    registry.Register<S>("RoomListViewItemSeat")
        .Ref("SitText", &S::SitText)
        .Ref("ProfilePicture", &S::ProfilePicture)
        .Ref("NameText", &S::NameText)
        .Ref("Block", &S::Block)
        .Ref("Border", &S::Border)
        .Ref("ProfilePictureContainer", &S::ProfilePictureContainer)
        .Member("DefaultProfilePicture", &S::DefaultProfilePicture)
        .Member("DefaultProfilePictureFemale", &S::DefaultProfilePictureFemale);
    using I = RoomListViewItem;
    registry.Register<I>("RoomListViewItem")
        .Ref("Container", &I::Container)
        .Ref("TestNumber", &I::TestNumber)
        .Ref("NoText", &I::NoText)
        .Ref("CooperativeText", &I::CooperativeText)
        .Ref("ColorOrGameCount", &I::ColorOrGameCount)
        .Ref("ChipsText", &I::ChipsText)
        .Ref("PotText", &I::PotText)
        .Ref("SpectateButton", &I::SpectateButton)
        .Ref("SeatTop", &I::SeatTop)
        .Ref("SeatRight", &I::SeatRight)
        .Ref("SeatBottom", &I::SeatBottom)
        .Ref("SeatLeft", &I::SeatLeft);
    using R = RoomView;
    // Captions are references separate from their buttons, as with CreateGameButton and
    // CreateGameButtonText. Binding a new button does not bring its text along; the caption needs
    // its own member and its own line.
    registry.Register<R>("RoomView")
        .Ref("STScroll", &R::STScroll)
        .Ref("TitleText", &R::TitleText)
        .Ref("BackButton", &R::BackButton)
        .Ref("AdminButton", &R::AdminButton)
        .Ref("BuyButton", &R::BuyButton)
        .Ref("ReportButton", &R::ReportButton)
        .Ref("BottomButtonContainer", &R::BottomButtonContainer)
        .Ref("CreateGameButton", &R::CreateGameButton)
        .Ref("PlayNowButton", &R::PlayNowButton)
        .Ref("RoomList", &R::RoomList)
        .Ref("RoomItemTemplate", &R::RoomItemTemplate)
        .Ref("GeneralChatButton", &R::GeneralChatButton)
        .Ref("RadioButton", &R::RadioButton)
        .Ref("ChatContainer", &R::ChatContainer)
        .Ref("ChatOverlay", &R::ChatOverlay)
        .Ref("ChatActivateButton", &R::ChatActivateButton)
        .Ref("ChatActivateInRoomViewButton", &R::ChatActivateInRoomViewButton)
        .Ref("ChatSendButton", &R::ChatSendButton)
        .Ref("ChatInput", &R::ChatInput)
        .Ref("NotificationToggle", &R::NotificationToggle)
        .Ref("ChatMessageContainer", &R::ChatMessageContainer)
        .Ref("ChatScroller", &R::ChatScroller)
        .Ref("ChatItemTemplate", &R::ChatItemTemplate)
        .Ref("BadgeChat", &R::BadgeChat)
        .Ref("UserListContainer", &R::UserListContainer)
        .Ref("GameRoomsText", &R::GameRoomsText)
        .Ref("ChatTitleText", &R::ChatTitleText)
        .Ref("NotificationsText", &R::NotificationsText)
        .Ref("SendButtonText", &R::SendButtonText)
        .Ref("CreateGameButtonText", &R::CreateGameButtonText)
        .Ref("PlayNowButtonText", &R::PlayNowButtonText)
        .Ref("PrivateChatButtonText", &R::PrivateChatButtonText)
        .Ref("BuyButtonText", &R::BuyButtonText)
        .Ref("ReportButtonText", &R::ReportButtonText);
}

// The salon's user list and its rows.
void RegisterSalonUserComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    // Only the item and its height are read from the layout here, whereas RoomListViewScroll also
    // takes a count and a width. A layout written for the other list can't be reused unchanged,
    // since those two names are not bound for this type.
    registry.Register<RoomUserListViewScroll>("RoomUserListViewScroll")
        .RefTo<engine::SceneObject>("STItem",
                                    [](RoomUserListViewScroll& s, engine::SceneObject* o) {
                                        // As in the table list, a null object is turned into an
                                        // empty handle before anything is called on it.
                                        s.STItem = o ? o->ObjectHandle()
                                                     : base::Handle<engine::SceneObject>();
                                    })
        .Field<float>("STItemHeight",
                      [](RoomUserListViewScroll& s, float v) { s.STItemHeight = v; });
    using I = RoomUserListViewItem;
    // The picture and icon settings are values, while Icon, Light and the three username texts are
    // objects in the row. PrivilegeIcons is a list of names, so it is read by hand from the JSON
    // at the end of the chain.
    registry.Register<I>("RoomUserListViewItem")
        .Ref("Container", &I::Container)
        .Ref("TestNumber", &I::TestNumber)
        .Member("DefaultProfilePicture", &I::DefaultProfilePicture)
        .Member("DefaultProfileFemalePicture", &I::DefaultProfileFemalePicture)
        .Ref("ProfilePictureRawImage", &I::ProfilePictureRawImage)
        .Ref("GameContainer", &I::GameContainer)
        .Ref("GameNumberText", &I::GameNumberText)
        .Ref("UsernameText", &I::UsernameText)
        .Ref("UsernameTextGold", &I::UsernameTextGold)
        .Ref("UsernameTextGoldLight", &I::UsernameTextGoldLight)
        .Ref("Light", &I::Light)
        .Ref("ChipsText", &I::ChipsText)
        .Ref("Icon", &I::Icon)
        .Member("UserNormal", &I::UserNormal)
        .Member("UserFemaleNormal", &I::UserFemaleNormal)
        .Member("UserVipMale", &I::UserVipMale)
        .Member("UserVipMaleIcon", &I::UserVipMaleIcon)
        .Member("UserVipFemale", &I::UserVipFemale)
        .Member("UserVipFemaleIcon", &I::UserVipFemaleIcon)
        .Raw("PrivilegeIcons", [](I& item, const nlohmann::json& v, std::string& error) {
            // The comma expression stores the message first and then yields false, so the text and
            // the failure leave together. This check comes before the clear, which means that a
            // value that is not an array leaves the names already held untouched.
            if (!v.is_array()) return error = "expects a list of sprite names", false;
            // Past this point the old names are gone. An empty array is valid input and results in
            // an empty list with a true result.
            item.PrivilegeIcons.clear();
            for (const auto& name : v) {
                // The first entry that is not a string ends the read. For ["a", 3] the list holds
                // "a" and the result is false, so a caller must go by the result and not by what
                // the list contains. The check also keeps get<std::string> from throwing on a
                // number or an object.
                if (!name.is_string()) return error = "expects a list of sprite names", false;
                item.PrivilegeIcons.push_back(name.get<std::string>());
            }
            return true;
        });
    using V = RoomUserListView;
    // Movable is the one plain value among the references, so a layout can set it differently for
    // each place the list is used.
    registry.Register<V>("RoomUserListView")
        .Ref("STScroll", &V::STScroll)
        .Ref("Scroller", &V::Scroller)
        .Ref("ItemTemplate", &V::ItemTemplate)
        .Ref("UserListText", &V::UserListText)
        .Ref("MoverButton", &V::MoverButton)
        .Ref("CloseButton", &V::CloseButton)
        .Member("Movable", &V::Movable);
}

// The leaderboard screen and its rows.
void RegisterLeaderboardComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    using R = LeaderboardListItemView;
    // Both row backgrounds are bound as values, so a row has the two of them at hand without
    // needing an object for each. The texts and the picture are objects inside the row.
    registry.Register<R>("LeaderboardListItemView")
        .Ref("OrderText", &R::OrderText)
        .Ref("ProfilePicture", &R::ProfilePicture)
        .Ref("NameText", &R::NameText)
        .Ref("PointsText", &R::PointsText)
        .Member("Background1", &R::Background1)
        .Member("Background2", &R::Background2);
    using V = LeaderboardView;
    // The screen has two halves with matching names, Top25 and Friends, each with a container, a
    // button, a scroller and a caption. ListItemTemplate is bound once for the screen, so a change
    // to that template is not confined to one of the halves.
    registry.Register<V>("LeaderboardView")
        .Ref("Container", &V::Container)
        .Ref("ListItemTemplate", &V::ListItemTemplate)
        .Ref("Overlay", &V::Overlay)
        .Ref("CloseButton", &V::CloseButton)
        .Ref("Top25Container", &V::Top25Container)
        .Ref("Top25Button", &V::Top25Button)
        .Ref("Top25Scroller", &V::Top25Scroller)
        .Ref("FriendsContainer", &V::FriendsContainer)
        .Ref("FriendsButton", &V::FriendsButton)
        .Ref("FriendsScroller", &V::FriendsScroller)
        .Ref("FriendsButtonText", &V::FriendsButtonText)
        .Ref("Top25ButtonText", &V::Top25ButtonText);
}

}  // namespace

// Registers the full set, including the panels, and should run before a layout that uses these
// names is built. A caller of this function has no need to call RegisterLobbyPanelComponents as
// well; doing both would register the panel types a second time.
void RegisterLobbyComponents() {
    RegisterCarouselComponents();
    RegisterPageComponents();
    using V = HomeView;
    // Some names have unusual spellings, such as LobyTypeContainer and BadgeFriendReqest. They are
    // keys like the others, so correcting the string alone would part it from layouts that use the
    // present spelling.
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
                                     // Replaces the previous buttons, so the list matches the
                                     // layout's latest value and holds no leftovers.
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
        .Ref("LobbyItemTemplates", &V::LobbyItemTemplates)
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
                                          // The parameter is called chips, but it fills tqs, and
                                          // its elements are whole scene objects rather than a
                                          // particular component. As with the button lists, old
                                          // entries go first and the given order is kept.
                                          v.tqs.clear();
                                          for (auto* c : chips)
                                              v.tqs.push_back(base::MakeHandle(c));
                                      })
        .Ref("discount", &V::discount)
        .Ref("PlayNowButtonText", &V::PlayNowButtonText)
        .Ref("BuyButtonText", &V::BuyButtonText)
        .Ref("SignupButtonText", &V::SignupButtonText);
    engine::ComponentRegistry::Global()
        .Register<StartingView>("StartingView")
        .Ref("Logo", &StartingView::Logo);
    // The helpers from here on register types that don't overlap, and none reads what another has
    // written, so their relative order carries no meaning within this function.
    RegisterLobbyPanelComponents();
    RegisterSalonComponents();
    RegisterSalonUserComponents();
    RegisterLeaderboardComponents();
}

// Stands outside the unnamed namespace because the header declares it for use on its own. That
// declaration is also what lets RegisterLobbyComponents call it ahead of this definition.
void RegisterLobbyPanelComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.Register<RadioView>("RadioView")
        .Ref("Container", &RadioView::Container)
        .Ref("Button", &RadioView::Button)
        .Ref("Slider", &RadioView::Slider)
        .Ref("Switcher", &RadioView::Switcher);
    r.Register<UserNotificationView>("UserNotificationView")
        .Ref("HiText", &UserNotificationView::HiText)
        .Ref("Message", &UserNotificationView::Message)
        .Ref("YesButton", &UserNotificationView::YesButton)
        .Ref("LaterButton", &UserNotificationView::LaterButton);
    r.Register<InviteRequestView>("InviteRequestView")
        .Ref("UsernameText", &InviteRequestView::UsernameText)
        .Ref("InfoText", &InviteRequestView::InfoText)
        .Ref("SettingsContainer", &InviteRequestView::SettingsContainer)
        .Ref("TimerBarMask", &InviteRequestView::TimerBarMask)
        .Ref("TimerBar", &InviteRequestView::TimerBar)
        .Ref("DeclineButton", &InviteRequestView::DeclineButton)
        .Ref("AcceptButton", &InviteRequestView::AcceptButton)
        .Ref("DeclineButtonText", &InviteRequestView::DeclineButtonText)
        .Ref("AcceptButtonText", &InviteRequestView::AcceptButtonText);
    // This prompt has the same field names as InviteRequestView, apart from SettingsContainer, but
    // it is a type of its own with its own bindings. A field meant for both prompts has to be
    // added to both chains.
    r.Register<InviteMyFriendRequestView>("InviteMyFriendRequestView")
        .Ref("UsernameText", &InviteMyFriendRequestView::UsernameText)
        .Ref("InfoText", &InviteMyFriendRequestView::InfoText)
        .Ref("TimerBarMask", &InviteMyFriendRequestView::TimerBarMask)
        .Ref("TimerBar", &InviteMyFriendRequestView::TimerBar)
        .Ref("DeclineButton", &InviteMyFriendRequestView::DeclineButton)
        .Ref("AcceptButton", &InviteMyFriendRequestView::AcceptButton)
        .Ref("DeclineButtonText", &InviteMyFriendRequestView::DeclineButtonText)
        .Ref("AcceptButtonText", &InviteMyFriendRequestView::AcceptButtonText);
    r.Register<InviteUserItemView>("InviteUserItemView")
        .Ref("ProfilePicture", &InviteUserItemView::ProfilePicture)
        .Ref("UsernameText", &InviteUserItemView::UsernameText)
        .Ref("ChipsText", &InviteUserItemView::ChipsText)
        .Ref("InviteButton", &InviteUserItemView::InviteButton)
        .Ref("InviteButtonText", &InviteUserItemView::InviteButtonText);
    // Each of the two tabs has a normal and a selected caption, for example SaloonText and
    // SaloonSelectedText, bound as separate references. Setting the text of one does not set the
    // other.
    r.Register<InviteView>("InviteView")
        .Ref("CloseButton", &InviteView::CloseButton)
        .Ref("Scroller", &InviteView::Scroller)
        .Ref("ScrollerFriends", &InviteView::ScrollerFriends)
        .Ref("InviteUserItemTemplate", &InviteView::InviteUserItemTemplate)
        .Ref("SaloonButton", &InviteView::SaloonButton)
        .Ref("FriendsButton", &InviteView::FriendsButton)
        .Ref("SaloonSelected", &InviteView::SaloonSelected)
        .Ref("FriendsSelected", &InviteView::FriendsSelected)
        .Ref("TitleText", &InviteView::TitleText)
        .Ref("SaloonText", &InviteView::SaloonText)
        .Ref("SaloonSelectedText", &InviteView::SaloonSelectedText)
        .Ref("FriendsText", &InviteView::FriendsText)
        .Ref("FriendsSelectedText", &InviteView::FriendsSelectedText);
    r.Register<PlayWithBotsView>("PlayWithBotsView")
        .Ref("Text", &PlayWithBotsView::Text)
        .RefList<Image>("Blips",
                        [](PlayWithBotsView& v, std::vector<Image*> blips) {
                            // Cleared for the same reason as the button lists: applying a layout
                            // value again must not double the blips.
                            v.Blips.clear();
                            for (auto* b : blips) v.Blips.push_back(base::MakeHandle(b));
                        })
        .Ref("CloseButton", &PlayWithBotsView::CloseButton)
        .Ref("CloseButtonText", &PlayWithBotsView::CloseButtonText)
        .Ref("StartButton", &PlayWithBotsView::StartButton)
        .Ref("StartButtonText", &PlayWithBotsView::StartButtonText);
    r.Register<BestUserItemView>("BestUserItemView")
        .Ref("Border", &BestUserItemView::Border)
        .Ref("ProfilePicture", &BestUserItemView::ProfilePicture)
        .Ref("NameText", &BestUserItemView::NameText)
        .Ref("NumberText", &BestUserItemView::NumberText)
        .Ref("TQText", &BestUserItemView::TQText)
        .Ref("bottom", &BestUserItemView::bottom)
        .Ref("LevelText", &BestUserItemView::LevelText);
    // BestUserItems is a list of BestUserItemView, the component registered just above, so its
    // entries give direct access to the row's fields. The two button lists carry no category or
    // type of their own: a button is known only by its position, and reordering the layout's list
    // changes which index it has.
    r.Register<BestUsersView>("BestUsersView")
        .Ref("BackButton", &BestUsersView::BackButton)
        .Ref("TitleText", &BestUsersView::TitleText)
        .Ref("BestUsersScroll", &BestUsersView::BestUsersScroll)
        .RefList<BestUserItemView>("BestUserItems",
                                   [](BestUsersView& v, std::vector<BestUserItemView*> items) {
                                       // The rows are stored as handles in the given order, so
                                       // index 0 is the first row the layout names.
                                       v.BestUserItems.clear();
                                       for (auto* i : items)
                                           v.BestUserItems.push_back(base::MakeHandle(i));
                                   })
        .RefList<engine::Button>("categoryButton",
                                 [](BestUsersView& v, std::vector<engine::Button*> buttons) {
                                     v.categoryButton.clear();
                                     for (auto* b : buttons)
                                         v.categoryButton.push_back(base::MakeHandle(b));
                                 })
        .RefList<engine::Button>("typeButton",
                                 [](BestUsersView& v, std::vector<engine::Button*> buttons) {
                                     // Filled independently of categoryButton, so clearing or
                                     // resetting one list leaves the other as it was.
                                     v.typeButton.clear();
                                     for (auto* b : buttons)
                                         v.typeButton.push_back(base::MakeHandle(b));
                                 });
}

}  // namespace kolvar::lobby
