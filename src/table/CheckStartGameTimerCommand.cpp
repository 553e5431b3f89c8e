/*
 * Turns one server message into a panel, either at once or after a wait. Execute updates the model
 * and signals the card game first, then calls OpenPanel directly or from a listener on
 * ViewDestroyed. The received seconds stay in the time field, so both paths hand the panel the
 * same value.
 */
#include "table/CheckStartGameTimerCommand.h"

#include "framework/ViewsByName.h"
#include "table/GameFinishedView.h"
#include "table/GameStartingView.h"

namespace kolvar::table {

void CheckStartGameTimerCommand::Inject(inject::Injector& in) {
    ViewManagerService = in.Get<framework::IViewManagerService>();
    RoomService = in.Get<connection::IRoomService>();
    IngameModel = in.Get<IIngameModel>();
    GameStarting = in.Get<GameStartingSignal>();
    ViewDestroyed = in.Get<framework::ViewDestroyedSignal>();
}

void CheckStartGameTimerCommand::Execute() {
    // Another command's message returns without Fail, so the response sequence is not ended here.
    if (Command != kActsOn) return;
    time = Data ? Data->GetInt("t") : 0;
    if (IngameModel) IngameModel->SetCanLeave(Data && Data->GetBool("cl"));
    // With no current game no panel is opened; only the flag in the model records that one was
    // due.
    if (!RoomService || !RoomService->CurrentGame()) {
        if (IngameModel) IngameModel->SetOpenGameStartingView(true);
        Fail();
        return;
    }
    if (IngameModel && !IngameModel->WaitForPotAnimation() && GameStarting)
        GameStarting->Dispatch();
    const auto pot = framework::ViewTypeByName("PotBrokenView");
    if (!pot || !ViewManagerService || !ViewManagerService->GetOnly(*pot) || !ViewDestroyed) {
        OpenPanel();
    } else {
        // The panel opens when the broken-pot animation closes.
        Retain();
        // Fail below ends the sequence while this listener still needs the command. The Retain
        // above keeps it alive until the matching Release, which comes last because no member may
        // be touched after it.
        waiting_ = ViewDestroyed->AddListener(
            base::MakeHandle(this), [this, type = *pot](const framework::ViewRef& view) {
                if (!view || std::type_index(typeid(*view.Get())) != type) return;
                ViewDestroyed->RemoveListener(waiting_);
                OpenPanel();
                Release();
            });
    }
    Fail();
}

void CheckStartGameTimerCommand::OpenPanel() {
    if (!ViewManagerService) return;
    ViewManagerService->Destroy(typeid(GameFinishedView));
    framework::DestroyViewsByName(*ViewManagerService, "SharePotBrokenView");
    framework::DestroyViewsByName(*ViewManagerService, "VSView");
    if (auto* panel = ViewManagerService->Get<GameStartingView>(true)) panel->SetTime(time);
}

}  // namespace kolvar::table
