/*
 * Binds the table screen's views to the names used in layouts, pairing each name with a pointer to
 * the field it fills. RegisterTableComponents is the entry point: it first sets sprite borders in
 * the shared sprite store, then passes the global registry to the two local helpers and registers
 * the main view and the notification item itself. No view is created here. The strings are a
 * contract with the layout data, so renaming a field's string on one side alone breaks the link
 * without any compile error.
 */
#include "table/TableComponents.h"

#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/SpriteStore.h"
#include "table/GameFinishedView.h"
#include "table/GameStartingView.h"
#include "table/IngamePlayerView.h"
#include "table/IngameView.h"

namespace kolvar::table {

namespace {

// Position differs from the seat's other fields: it goes through Enum, which turns a listed word
// into a value and passes it to the setter, so "Top" ends up as IngamePlayerPosition::Top in the
// view. A place added to the enum needs its own pair here before a layout can name it.
void RegisterSeat(engine::ComponentRegistry& r) {
    using V = IngamePlayerView;
    // The badge is registered as a component in its own right, with its two icons, so its fields
    // are bound on the badge and not through the seat view.
    r.Register<PlatformBadge>("PlatformBadge")
        .Member("IconAndroid", &PlatformBadge::IconAndroid)
        .Member("IconIOS", &PlatformBadge::IconIOS);
    r.Register<V>("IngamePlayerView")
        .Ref("PlayerReady", &V::PlayerReady)
        .Member("PlayerReadySprite", &V::PlayerReadySprite)
        .Ref("PlatformView", &V::PlatformView)
        .Ref("GiftButton", &V::GiftButton)
        .Ref("BorderImage", &V::BorderImage)
        .Ref("GiftContainer", &V::GiftContainer)
        .Ref("StarView", &V::StarView)
        .Ref("ChatClosedContainer", &V::ChatClosedContainer)
        .Ref("ChatClosed", &V::ChatClosed)
        .Ref("Point", &V::Point)
        .Ref("Dealer", &V::Dealer)
        .Enum<IngamePlayerPosition>("Position",
                                    {{"None", IngamePlayerPosition::None},
                                     {"Bottom", IngamePlayerPosition::Bottom},
                                     {"Left", IngamePlayerPosition::Left},
                                     {"Top", IngamePlayerPosition::Top},
                                     {"Right", IngamePlayerPosition::Right}},
                                    [](V& v, IngamePlayerPosition p) { v.Position = p; })
        .Ref("UserInfoContainer", &V::UserInfoContainer)
        .Member("BackgroundDefault", &V::BackgroundDefault)
        .Member("BackgroundDefault2", &V::BackgroundDefault2)
        .Member("BackgroundActive", &V::BackgroundActive)
        .Ref("UsernameText", &V::UsernameText)
        .Ref("ChipsText", &V::ChipsText)
        .Ref("ProfilePictureContainer", &V::ProfilePictureContainer)
        .Ref("ProfilePicture", &V::ProfilePicture)
        .Member("DefaultPicture", &V::DefaultPicture)
        .Member("DefaultPictureFemale", &V::DefaultPictureFemale)
        .Ref("EmptyContainer", &V::EmptyContainer)
        .Ref("WaitingText", &V::WaitingText)
        .Ref("InviteContainer", &V::InviteContainer)
        .Ref("InviteText", &V::InviteText)
        .Ref("PlayContainer", &V::PlayContainer)
        .Ref("PlayText", &V::PlayText)
        .Ref("ChatBubbleContainer", &V::ChatBubbleContainer)
        .Ref("ChatBubbleText", &V::ChatBubbleText)
        .Ref("TimerContainer", &V::TimerContainer)
        .Ref("Timer", &V::Timer);
}

// Registers the views shown before and after a game. Their single fields need only a name and a
// member pointer; the two particle lists of the finish view need a setter each, because the
// registry delivers raw pointers while the view stores handles.
void RegisterGameStartAndFinish(engine::ComponentRegistry& r) {
    using S = GameStartingView;
    r.Register<S>("GameStartingView")
        .Ref("InfoText", &S::InfoText)
        .Ref("BetText", &S::BetText)
        .Ref("TypeText", &S::TypeText)
        .Ref("ScoreText", &S::ScoreText)
        .Ref("TimeText", &S::TimeText)
        .Ref("ButtonContainer", &S::ButtonContainer)
        .Ref("StartNowButton", &S::StartNowButton)
        .Ref("StartWithBotButton", &S::StartWithBotButton)
        .Ref("QuitButton", &S::QuitButton)
        .Ref("InviteButton", &S::InviteButton)
        .Ref("StartNowButtonText", &S::StartNowButtonText)
        .Ref("StartWithBotButtonText", &S::StartWithBotButtonText)
        .Ref("QuitButtonText", &S::QuitButtonText)
        .Ref("InviteButtonText", &S::InviteButtonText);
    using F = GameFinishedView;
    r.Register<F>("GameFinishedView")
        .Ref("TitleText", &F::TitleText)
        .Ref("Container", &F::Container)
        .Ref("TimerBarMask", &F::TimerBarMask)
        .Ref("TimerBar", &F::TimerBar)
        .Ref("QuitButton", &F::QuitButton)
        .Ref("AcceptButton", &F::AcceptButton)
        .Ref("QuitButtonText", &F::QuitButtonText)
        .Ref("AcceptButtonText", &F::AcceptButtonText)
        .RefList<engine::RectTransform>("ParticleContainer",
                                        [](F& v, std::vector<engine::RectTransform*> parents) {
                                            // The old entries go first, so binding again replaces
                                            // the list: three parents bound twice leave three
                                            // entries, not six.
                                            v.ParticleContainer.clear();
                                            // Handles are stored in the order the layout lists the
                                            // parents. They let the view notice that an object has
                                            // gone, which a raw pointer could not.
                                            for (auto* p : parents)
                                                v.ParticleContainer.push_back(base::MakeHandle(p));
                                        })
        .RefList<engine::SceneObject>("ParticlePrefabs",
                                      [](F& v, std::vector<engine::SceneObject*> prefabs) {
                                          // Same rule as for the containers: the list is replaced
                                          // as a whole, never extended.
                                          v.ParticlePrefabs.clear();
                                          for (auto* p : prefabs)
                                              v.ParticlePrefabs.push_back(base::MakeHandle(p));
                                      });
}

}  // namespace

// Has to run before a layout that names these components is built, since the names resolve through
// the registry filled here. The sprite borders go to a shared store as well, so they hold for
// every image that uses those sprites.
void RegisterTableComponents() {
    // The sprite library's table lacks the seats' sliced sprites.
    auto& sprites = engine::SpriteStore::Default();
    // The three seat backgrounds share one border, so exchanging one for another leaves the
    // corners the same size. With 18 at each edge, a sprite 100 wide has 64 in the middle that
    // stretches.
    for (const char* name :
         {"Ingame-SeatBackground", "Ingame-SeatBackground2", "Ingame-SeatBackgroundActive"})
        sprites.SetBorder(name, {18, 18, 18, 18});
    // The four values are not all equal here, so their order matters, unlike in the entries with
    // one repeated number.
    sprites.SetBorder("Ingame-ChatBubble", {48, 34, 24, 24});
    // An edge of 16 on each side takes 32 in each direction; a badge smaller than that has no room
    // left for its middle part.
    sprites.SetBorder("Ingame-PointBadge", {16, 16, 16, 16});
    auto& r = engine::ComponentRegistry::Global();
    RegisterSeat(r);
    RegisterGameStartAndFinish(r);
    // The four seats are separate named fields rather than a list, so each place is tied to its
    // name and the order of seats in the layout has no effect. Every field of this view is bound
    // with Ref; a new one needs both a member in the view and a line here, or a layout cannot fill
    // it.
    r.Register<IngameView>("IngameView")
        .Ref("RoomUserListContainer", &IngameView::RoomUserListContainer)
        .Ref("Overlay", &IngameView::Overlay)
        .Ref("LazyView", &IngameView::LazyView)
        .Ref("LazyViewText", &IngameView::LazyViewText)
        .Ref("RoomListButton", &IngameView::RoomListButton)
        .Ref("BuyButton", &IngameView::BuyButton)
        .Ref("RoomChatButton", &IngameView::RoomChatButton)
        .Ref("DropdownButton", &IngameView::DropdownButton)
        .Ref("ReportButton", &IngameView::ReportButton)
        .Ref("GeneralChatButton", &IngameView::GeneralChatButton)
        .Ref("RadioButton", &IngameView::RadioButton)
        .Ref("RoomNo", &IngameView::RoomNo)
        .Ref("Canak", &IngameView::Canak)
        .Ref("BetText", &IngameView::BetText)
        .Ref("PotText", &IngameView::PotText)
        .Ref("NoText", &IngameView::NoText)
        .Ref("Chip", &IngameView::Chip)
        .Ref("SeatBottom", &IngameView::SeatBottom)
        .Ref("SeatLeft", &IngameView::SeatLeft)
        .Ref("SeatTop", &IngameView::SeatTop)
        .Ref("SeatRight", &IngameView::SeatRight)
        .Ref("ChatPanel", &IngameView::ChatPanel)
        .Ref("BadgeChat", &IngameView::BadgeChat)
        .Ref("Dropdown", &IngameView::Dropdown)
        .Ref("BreakButton", &IngameView::BreakButton)
        .Ref("ScoreboardButton", &IngameView::ScoreboardButton)
        .Ref("GameSettingsButton", &IngameView::GameSettingsButton)
        .Ref("QuitButton", &IngameView::QuitButton)
        .Ref("NotificationContainer", &IngameView::NotificationContainer)
        .Ref("NotificationUserItem", &IngameView::NotificationUserItem)
        .Ref("LevelChangedView", &IngameView::LevelChangedView)
        .Ref("LevelText", &IngameView::LevelText)
        .Ref("NewLevelText", &IngameView::NewLevelText)
        .Ref("RoomListButtonText", &IngameView::RoomListButtonText)
        .Ref("PrivateChatButtonText", &IngameView::PrivateChatButtonText)
        .Ref("BuyButtonText", &IngameView::BuyButtonText)
        .Ref("BreakButtonText", &IngameView::BreakButtonText)
        .Ref("ScoreboardButtonText", &IngameView::ScoreboardButtonText)
        .Ref("GameSettingsButtonText", &IngameView::GameSettingsButtonText)
        .Ref("QuitButtonText", &IngameView::QuitButtonText)
        .Ref("ReportButtonText", &IngameView::ReportButtonText);
    // The item is a component apart from IngameView, with its own picture field, so each item
    // object carries its own binding.
    r.Register<NotificationUserItemView>("NotificationUserItemView")
        .Ref("ProfilePicture", &NotificationUserItemView::ProfilePicture);
}

}  // namespace kolvar::table
