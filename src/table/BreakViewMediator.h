#pragma once
// The break overlay: the name of the player on break; the others count its seconds down and close
// at 0, the player himself may end it.

#include <memory>

#include "platform/inject/Mediator.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class BreakViewMediator : public inject::MediatorOf<BreakView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void Init();
    void OnPauseGame(bool paused);
    void OnAbort();
    void Close();

    PanelServices s_;
    std::shared_ptr<PauseGameSignal> pauseGame_;
    inject::ListenerToken listener_{};
    tween::Tween timer_;
};

}  // namespace kolvar::table
