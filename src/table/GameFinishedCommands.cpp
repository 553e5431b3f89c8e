#include "table/GameFinishedCommands.h"

#include "table/GameFinishedView.h"
#include "table/ViewTypeByName.h"

namespace kolvar::table {

void CheckGameFinishedCommand::Inject(inject::Injector& in) {
    GameFinishedReady = in.Get<GameFinishedReadySignal>();
    IngameModel = in.Get<IIngameModel>();
}

void CheckGameFinishedCommand::Execute() {
    if (Command != kActsOn) return;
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
    if (IngameModel) IngameModel->SetWaitForPotAnimation(true);
    // By name until the pot panel is built; it then takes the result as its Data.
    if (const auto pot = ViewTypeByName("PotBrokenView")) ViewManagerService->Create(*pot);
    const auto info = LoginService ? LoginService->Info() : nullptr;
    const auto share = ViewTypeByName("SharePotBrokenView");
    if (!info || !info->IsFacebook || !SmartFoxService || !share) return;
    for (const auto& breaker : Data->GetUtfStringArray("cid"))
        if (SmartFoxService->IsItMe(breaker)) {
            ViewManagerService->Create(*share);
            return;
        }
}

}  // namespace kolvar::table
