#include "platform/engine/ui/ComponentRegistry.h"
#include "table/IngameView.h"

namespace kolvar::table {

void RegisterTableComponents() {
    auto& r = engine::ComponentRegistry::Global();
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
    r.Register<NotificationUserItemView>("NotificationUserItemView")
        .Ref("ProfilePicture", &NotificationUserItemView::ProfilePicture);
}

}  // namespace kolvar::table
