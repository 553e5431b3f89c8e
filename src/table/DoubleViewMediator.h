#pragma once
// The bet-doubling panel: the requester waits, the opponent accepts or refuses before his time
// bar runs out; an accepted doubling flies the chips to the stake icon.

#include <memory>

#include "platform/inject/Mediator.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class DoubleViewMediator : public inject::MediatorOf<DoubleView> {
public:
    static constexpr float kBarWidth = 386.0f;
    static constexpr float kRequesterWaitSeconds = 20.0f;
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kCloseAfterReward = 2.0;
    static constexpr int kChipSteps = 15;
    static constexpr double kChipSeconds = 0.7;
    static constexpr double kChipStepDelay = 0.05;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void SetData(std::int32_t totalBet, float waitSeconds);
    void InitTimer(float seconds);
    void OnAcceptButtonClicked();
    void OnDeclineButtonClicked();
    void OnCreateDouble(std::int32_t state);
    // The press and the server's accept both ask for it; only the first one runs.
    void CollectTQ(bool collect);
    void GiveReward();
    void Close();

    PanelServices s_;
    std::shared_ptr<CreateDoubleSignal> createDouble_;
    inject::ListenerToken listener_{};
    tween::Tween timer_;
    bool autoPlay_ = false;
    bool collected_ = false;
};

}  // namespace kolvar::table
