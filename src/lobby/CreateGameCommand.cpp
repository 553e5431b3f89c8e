/*
 * Checks a request to open a game table before it is sent: the salon must exist, the stake must
 * lie within the salon's bet range, and the player must hold enough chips. Each check ends the
 * command when it fails, the last two with an alert. Only when all pass does the loading view go
 * up, the room service receive the settings and the create-game dialog get its signal to close.
 */
#include "lobby/CreateGameCommand.h"

#include "cardgame/CreateGameView.h"
#include "connection/UserHelper.h"
#include "framework/AlertView.h"

namespace kolvar::lobby {

using framework::AlertButtonVO;

void CreateGameCommand::Inject(inject::Injector& in) {
    RoomService = in.Get<connection::IRoomService>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
    LocalizationService = in.Get<framework::ILocalizationService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    DestroyCreateGame = in.Get<table::DestroyCreateGameSignal>();
}

std::string CreateGameCommand::T(const std::string& text) const {
    return LocalizationService ? LocalizationService->_(text) : text;
}

// Requires one and a half times the stake, kept in whole numbers to avoid rounding. For a stake of
// 1001 the test is 2 * chips >= 3003, so 1501 chips fail and 1502 pass. Widening the stake to 64
// bits first keeps the product from overflowing.
bool CreateGameCommand::HasChipsFor(std::int64_t chips, std::int32_t stake) {
    return 2 * chips >= 3 * std::int64_t{stake};
}

void CreateGameCommand::Execute() {
    auto salon = RoomService ? RoomService->GetRoom(RoomName) : nullptr;
    if (!salon) {
        // With no salon there is nothing to create a game in, so the dialog is told to close and
        // no alert is shown.
        if (DestroyCreateGame) DestroyCreateGame->Dispatch();
        return;
    }
    const std::int32_t stake = Settings ? Settings->GetInt("point") : 0;
    const auto range = cardgame::BetRangeParts::Parse(salon->BetRange);
    // The texts are kept beside the parsed numbers because the alert quotes the range as the salon
    // wrote it.
    std::string minText = range.Minimum, maxText = range.Maximum.value_or("");
    auto minimum = cardgame::CreateGameViewMediator::ReadWholeNumber(minText);
    auto maximum = cardgame::CreateGameViewMediator::ReadWholeNumber(maxText);
    if (!minimum || !maximum) {
        // A range the client cannot read checks and names the dialog's own default range, so
        // that it neither lets any stake through nor shows the broken text.
        minimum = cardgame::CreateGameViewMediator::kDefaultMinimum;
        // Both bounds are replaced together even if only one was unreadable, so the check never
        // mixes a salon bound with a default one.
        maximum = cardgame::CreateGameViewMediator::kDefaultMaximum;
        minText = std::to_string(*minimum);
        maxText = std::to_string(*maximum);
    }
    // Both ends are allowed: a stake equal to the minimum or the maximum passes.
    if (stake < *minimum || stake > *maximum) {
        auto alert = std::make_shared<framework::AlertVO>();
        alert->Text = LocalizationService
                          ? LocalizationService->_(
                                "Bu oda da en az {0} en çok {1} TQ'lik oyun kurabilirsiniz.",
                                {minText, maxText})
                          : framework::FormatText(
                                "Bu oda da en az {0} en çok {1} TQ'lik oyun kurabilirsiniz.",
                                {minText, maxText});
        alert->Buttons = std::vector<AlertButtonVO>{
            AlertButtonVO{AlertButtonVO::AlertButtonColor::Red, T("TAMAM"), {}}};
        if (ShowAlert) ShowAlert->Dispatch(alert);
        return;
    }
    // Without a connection service the chips count as 0, so any positive stake is refused below.
    const std::int64_t chips =
        SmartFoxService ? connection::UserHelper::Points(SmartFoxService->Me()) : 0;
    if (!HasChipsFor(chips, stake)) {
        // No request will be sent on this path, so no answer would come to take the loading view
        // away.
        if (ViewManagerService) ViewManagerService->Destroy<framework::LoadingView>();
        auto alert = std::make_shared<framework::AlertVO>();
        alert->Text = T("Puanınız masa açmak için yeterli değil!\nTQ satın alabilirsiniz.");
        // The alert keeps its button callback, and a weak pointer stops that callback from
        // prolonging the view manager's life; the purchase button does nothing once the manager is
        // gone.
        std::weak_ptr<framework::IViewManagerService> views = ViewManagerService;
        alert->Buttons = std::vector<AlertButtonVO>{
            AlertButtonVO{AlertButtonVO::AlertButtonColor::Red, T("KAPAT"), {}},
            AlertButtonVO{AlertButtonVO::AlertButtonColor::Green, T("SATIN AL"), [views] {
                              auto v = views.lock();
                              if (v && framework::AlertViewMediator::OpenStore)
                                  framework::AlertViewMediator::OpenStore(*v);
                          }}};
        if (ShowAlert) ShowAlert->Dispatch(alert);
        return;
    }
    if (ViewManagerService) ViewManagerService->Get<framework::LoadingView>(true);
    // RoomService needs no check here, since a non-null salon can only have come from it.
    RoomService->CreateGame(salon, Settings);
    if (DestroyCreateGame) DestroyCreateGame->Dispatch();
}

}  // namespace kolvar::lobby
