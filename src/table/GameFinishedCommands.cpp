/*
 * Handles the end of a game in two stages. CheckGameFinishedCommand takes the server's message,
 * and GameFinishedCommand later opens the views from the result that the card game's signal
 * carries. The key "r" in that result chooses the pot animation over the end panel.
 */
#include "table/GameFinishedCommands.h"

#include "table/GameFinishedView.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

void CheckGameFinishedCommand::Inject(inject::Injector& in) {
    GameFinishedReady = in.Get<GameFinishedReadySignal>();
    IngameModel = in.Get<IIngameModel>();
}

void CheckGameFinishedCommand::Execute() {
    if (Command != kActsOn) return;
    // Stored before the dispatch, so a listener that reads the model already finds this result.
    if (IngameModel) IngameModel->SetGameFinishedData(Data);
    if (GameFinishedReady) GameFinishedReady->Dispatch();
    Fail();
}

void GameFinishedCommand::Inject(inject::Injector& in) {
    ViewManagerService = in.Get<framework::IViewManagerService>();
    IngameModel = in.Get<IIngameModel>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
    LoginService = in.Get<signin::ILoginService>();
}

void GameFinishedCommand::Execute() {
    if (!ViewManagerService) return;
    if (!Data || !Data->ContainsKey("r")) {
        if (auto* view = ViewManagerService->Create<GameFinishedView>()) view->Data = Data;
        return;
    }
    // While this flag is set, CheckStartGameTimerCommand does not dispatch GameStarting.
    if (IngameModel) IngameModel->SetWaitForPotAnimation(true);
    if (auto* pot = ViewManagerService->Create<PotBrokenView>()) pot->Data = Data;
    const auto info = LoginService ? LoginService->Info() : nullptr;
    if (!info || !info->IsFacebook || !SmartFoxService) return;
    // One match is enough: the return keeps a repeated id from opening a second share view.
    for (const auto& breaker : Data->GetUtfStringArray("cid"))
        if (SmartFoxService->IsItMe(breaker)) {
            ViewManagerService->Create<SharePotBrokenView>();
            return;
        }
}

}  // namespace kolvar::table
