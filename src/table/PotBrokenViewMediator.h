#pragma once
// The broken pot's animation, then the end-of-game panel with the same result; and the offer to
// share the broken pot.

#include <memory>

#include "platform/inject/Mediator.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/PanelServices.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class PotBrokenViewMediator : public inject::MediatorOf<PotBrokenView> {
public:
    static constexpr int kCoins = 70;

    void Inject(inject::Injector& in);
    void OnRegister() override;

private:
    void OnAnimationCompleted();

    PanelServices s_;
    std::shared_ptr<IIngameModel> model_;
    std::shared_ptr<GameStartingSignal> gameStarting_;
};

class SharePotBrokenViewMediator : public inject::MediatorOf<SharePotBrokenView> {
public:
    static constexpr int kSortingOrder = 104;
    void Inject(inject::Injector& in);
    void OnRegister() override;

    // The share page on the maker's site (https only; empty otherwise).
    static std::string ShareAddress(const std::string& siteRoot);

private:
    void OnShare();

    PanelServices s_;
    std::string siteRoot_;
    bool shared_ = false;
};

}  // namespace kolvar::table
