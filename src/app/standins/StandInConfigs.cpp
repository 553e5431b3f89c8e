/*
 * Binds interfaces to concrete classes in the injection binder, so code that asks for an interface
 * gets the implementation chosen here. Both functions use only the injection binder and leave the
 * command and mediation binders untouched. Replacing an implementation means changing the second
 * type argument; code that asks by interface needs no edit.
 */
#include "app/standins/StandInConfigs.h"

#include "app/standins/StandInChatNeighbours.h"
#include "app/standins/StandInModeration.h"
#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSocial.h"
#include "app/standins/StandInStore.h"
#include "app/standins/StandInTableNeighbours.h"
#include "lobby/LeaderboardService.h"

namespace kolvar::app {

using inject::BindingKind;
using inject::Sharing;

void LaterServicesConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                    inject::MediationBinder&) {
    // A signal has no separate interface, so it is bound under its own type.
    injection.BindSingleton<lobby::SmartFoxLeaderboardUpdatedSignal>(Sharing::Shared);
    injection.BindSingleton<lobby::ILeaderboardService, lobby::LeaderboardService>(Sharing::Shared);
    injection.BindSingleton<lobby::IFriendList, StandInFriendList>(Sharing::Shared);
    injection.BindSingleton<IFriendsService, FriendsService>(Sharing::Shared);
    injection.BindSingleton<IFortuneWheelService, FortuneWheelService>(Sharing::Shared);
    injection.BindSingleton<lobby::IStoreViews, StandInStoreViews>(Sharing::Shared);
    injection.BindSingleton<IRewardedVideoSmartFoxService, RewardedVideoSmartFoxService>(
        Sharing::Shared);
    injection.BindSingleton<IUserProfileService, UserProfileService>(Sharing::Shared);
    injection.BindSingleton<IProfileAdminService, ProfileAdminService>(Sharing::Shared);
    injection.BindSingleton<IAdminService, AdminService>(Sharing::Shared);
    injection.BindSingleton<table::ITableNeighbours, StandInTableNeighbours>(Sharing::Shared);
    // StandInChatNeighbours asks for the view manager and the SmartFox service in its Inject; this
    // function binds neither of them.
    injection.BindSingleton<chat::IChatNeighbours, StandInChatNeighbours>(Sharing::Shared);
}

void ReportConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                             inject::MediationBinder&) {
    injection.BindSingleton<IReportService, ReportService>(Sharing::Shared);
}

}  // namespace kolvar::app
