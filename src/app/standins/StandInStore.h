#pragma once
// Stand-ins for the store and rewards subsystem until it is built.

#include "app/standins/StandInMacros.h"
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
KOLVAR_STANDIN_VIEW(PromotionStoreView)
KOLVAR_STANDIN_SERVICE(IFortuneWheelService, FortuneWheelService)
KOLVAR_STANDIN_SERVICE(IRewardedVideoSmartFoxService, RewardedVideoSmartFoxService)
// The login reply's ad settings go nowhere until the ads exist.
class StandInAdLoader : public signin::IAdLoader {
public:
    void SetAdSettings(const gameserver::SFSObjectPtr&) override {}
};

}  // namespace kolvar::app
