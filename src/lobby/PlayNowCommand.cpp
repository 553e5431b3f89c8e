/*
 * Handles a play-now request for the salon named in RoomName. Inject takes the services from the
 * injector, and Execute then takes one of two paths by whether the room service reports a current
 * game: without one it looks the salon up and asks for a seat, with one it only dispatches an
 * alert that names the table. RoomName has to be set before Execute, since the lookup reads it.
 */
#include "lobby/PlayNowCommand.h"

#include "framework/AlertView.h"
#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

using framework::AlertButtonVO;

void PlayNowCommand::Inject(inject::Injector& in) {
    ViewManagerService = in.Get<framework::IViewManagerService>();
    RoomService = in.Get<connection::IRoomService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    LocalizationService = in.Get<framework::ILocalizationService>();
}

void PlayNowCommand::Execute() {
    if (!RoomService) return;
    auto game = RoomService->CurrentGame();
    if (!game) {
        auto salon = RoomService->GetRoom(RoomName);
        if (!salon) return;
        // Asked for only once the salon is found, so an unknown name leaves the screen as it was.
        if (ViewManagerService) ViewManagerService->Get<framework::LoadingView>(true);
        RoomService->PlayNow(salon, true);
        return;
    }
    // At a table the user can only be told so. A table joined without a salon (an invitation
    // followed straight from the lobby) has only its number to name.
    auto current = RoomService->CurrentRoom();
    const std::string number = std::to_string(table::GameRoomHelper::No(game));
    // In a room called Salon at table 12 this gives "Salon 12", and without a current room just
    // "12".
    const std::string where = current ? current->Name() + " " + number : number;
    const std::string format = framework::N_(
        "Şuan zaten {0} masasındasınız. Yeni bir masa açmak için bu masayı kapatmalısınız.");
    auto alert = std::make_shared<framework::AlertVO>();
    // Without the localization service the Turkish pattern is filled in directly, so the alert
    // still has its text.
    alert->Text = LocalizationService ? LocalizationService->_(format, {where})
                                      : framework::FormatText(format, {where});
    alert->Buttons = std::vector<AlertButtonVO>{
        AlertButtonVO{AlertButtonVO::AlertButtonColor::Red,
                      LocalizationService ? LocalizationService->_("TAMAM") : std::string("TAMAM"),
                      {}}};
    if (ShowAlert) ShowAlert->Dispatch(alert);
}

}  // namespace kolvar::lobby
