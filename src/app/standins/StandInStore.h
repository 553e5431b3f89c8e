#pragma once
// Stand-ins for the store and rewards subsystem until it is built.

#include <cstdint>
#include <memory>

#include "app/standins/StandInMacros.h"
#include "framework/IViewManagerService.h"
#include "lobby/IFortuneWheelService.h"
#include "lobby/IStoreViews.h"
#include "platform/inject/Injector.h"
#include "signin/IHomeScreen.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(FortuneWheelView)
KOLVAR_STANDIN_VIEW(FortuneWheelButtonView)
KOLVAR_STANDIN_VIEW(RewardedVideoView)
KOLVAR_STANDIN_VIEW(RewardedVideoButtonView)
KOLVAR_STANDIN_VIEW(PurchaseView)
KOLVAR_STANDIN_VIEW(DailySeriesView)
KOLVAR_STANDIN_VIEW(AdLoaderView)
KOLVAR_STANDIN_VIEW(InterstitialAdLoaderView)
KOLVAR_STANDIN_VIEW(BuyGoldVipView)
KOLVAR_STANDIN_VIEW(RateAppView)
KOLVAR_STANDIN_VIEW(PrizeView)
KOLVAR_STANDIN_VIEW(PromotionView)
// The promotion offer; its opener sets the promotion right after creating it.
class PromotionStoreView : public ::kolvar::engine::View {
public:
    std::int32_t promotionId = 0;
};
class PromotionStoreViewMediator : public ::kolvar::inject::MediatorOf<PromotionStoreView> {};
// The wheel is never available: the home screen's ask is answered at once and opens nothing.
using lobby::IFortuneWheelService;
class FortuneWheelService : public IFortuneWheelService {
public:
    std::shared_ptr<AskPromise> Ask(bool) override {
        auto answer = std::make_shared<AskPromise>();
        answer->Resolve("", "", 0, false);
        return answer;
    }
    bool IsAvailable() const override { return false; }
};
// The store's windows the home screen opens, as the stand-in views above (which have no layout,
// so nothing shows).
class StandInStoreViews : public lobby::IStoreViews {
public:
    void Inject(inject::Injector& in) { views_ = in.Get<framework::IViewManagerService>(); }
    void OpenFortuneWheel() override {
        if (views_) views_->Get<FortuneWheelView>(true);
    }
    // Destroy takes every instance of the type at once (and answers true whatever it found).
    void DestroyFortuneWheel() override {
        if (views_) views_->Destroy<FortuneWheelView>();
    }
    void OpenPromotion(std::int32_t promotionId) override {
        if (auto* offer = views_ ? views_->Create<PromotionStoreView>() : nullptr)
            offer->promotionId = promotionId;
    }

private:
    std::shared_ptr<framework::IViewManagerService> views_;
};
KOLVAR_STANDIN_SERVICE(IRewardedVideoSmartFoxService, RewardedVideoSmartFoxService)
// The login reply's ad settings go nowhere until the ads exist.
class StandInAdLoader : public signin::IAdLoader {
public:
    void SetAdSettings(const gameserver::SFSObjectPtr&) override {}
};

}  // namespace kolvar::app
