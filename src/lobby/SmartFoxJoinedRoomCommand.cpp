/*
 * Execute sorts the joined room by name and kind: the lobby name may raise a maintenance alert,
 * games and quick-play names end quietly, and whatever remains replaces the current RoomView with
 * a fresh one. SetValues and Inject have to run first, since they fill the fields Execute reads;
 * each service is tested before use.
 */
#include "lobby/SmartFoxJoinedRoomCommand.h"

#include "lobby/RoomView.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::lobby {

void SmartFoxJoinedRoomCommand::Inject(inject::Injector& in) {
    ViewManagerService = in.Get<framework::IViewManagerService>();
    RoomService = in.Get<connection::IRoomService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    LocalizationService = in.Get<framework::ILocalizationService>();
}

void SmartFoxJoinedRoomCommand::Execute() {
    if (!Room) return;
    const std::string& name = Room->Name();
    if (name == kLobbyRoom) {
        const auto* flag = Room->GetVariable(kMaintenanceVariable);
        // The type is tested before the read, so a variable of that name holding anything but a
        // Bool counts as no maintenance.
        const bool maintenance =
            flag && flag->Type() == gameserver::VariableType::Bool && flag->GetBoolValue();
        if (maintenance && ShowAlert) {
            auto alert = std::make_shared<framework::AlertVO>();
            const std::string text = framework::N_(
                "Sistem çalışması yapılıyor. \n Bir kaç dakika içerisinde tamamlanacaktır. \n "
                "Anlayışınız için teşekkür ederiz.");
            alert->Text = LocalizationService ? LocalizationService->_(text) : text;
            ShowAlert->Dispatch(alert);
        }
        return;
    }
    if (Room->IsGame() || name.find(kQuickPlayMark) != std::string::npos) return;

    if (ViewManagerService) {
        ViewManagerService->Destroy<RoomView>();
        if (auto* view = ViewManagerService->Create<RoomView>()) {
            view->Room = RoomService ? RoomService->GetRoom(name) : nullptr;
            // Joined before the salon list named it: the screen still knows which salon it is.
            view->GroupName = name;
        }
    }
    // Reached even when no view could be created; the returns above leave without it.
    Fail();
}

}  // namespace kolvar::lobby
