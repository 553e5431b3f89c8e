#include "app/standins/StandInConfigs.h"

#include "app/standins/StandInChat.h"
#include "app/standins/StandInConnection.h"
#include "app/standins/StandInLobby.h"
#include "app/standins/StandInModeration.h"
#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSignin.h"
#include "app/standins/StandInSocial.h"
#include "app/standins/StandInStore.h"
#include "app/standins/StandInTable.h"

namespace kolvar::app {

using inject::BindingKind;
using inject::Sharing;

void LoginConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection, inject::MediationBinder&) {
    injection.BindSingleton<ILoginService, LoginService>(Sharing::Shared);
}

void ConfigLoaderConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                   inject::MediationBinder&) {
    injection.BindSingleton<IConfigLoaderService, ConfigLoaderService>(Sharing::Shared);
}

void SmartFoxServiceConfig::Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                                      inject::MediationBinder&) {
    injection.BindSingleton<SmartFoxConnectionResultSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxConnectionLostSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxLoginResultSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxUserExitRoomSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomJoinSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomJoinErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupSubscribeSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupUnsubscribeSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxInvitationSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxExtensionResponseSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxJoinRoomStartedSignal>(Sharing::Shared);
    injection.BindSingleton<DisconnectSignal>(Sharing::Shared);
    injection.BindSingleton<ISmartFoxService, SmartFoxService>(Sharing::Shared);
    injection.BindSingleton<IRoomService, RoomService>(Sharing::Shared);
    injection.BindSingleton<ILeaderboardService, LeaderboardService>(Sharing::Shared);
    injection.BindSingleton<IFriendsService, FriendsService>(Sharing::Shared);
    injection.BindSingleton<IFortuneWheelService, FortuneWheelService>(Sharing::Shared);
    injection.BindSingleton<IRewardedVideoSmartFoxService, RewardedVideoSmartFoxService>(Sharing::Shared);
    injection.BindSingleton<IChatService, ChatService>(Sharing::Shared);
    injection.BindSingleton<IUserProfileService, UserProfileService>(Sharing::Shared);
    injection.BindSingleton<IProfileAdminService, ProfileAdminService>(Sharing::Shared);
    injection.BindSingleton<IAdminService, AdminService>(Sharing::Shared);
    commands.Bind<SmartFoxLoginResultSignal, TriggerSaveLoginCredentialsCommand, RequestRoomsCommand,
                  RequestLeaderboardCommand, RequestFriendsCommand, RequestFortuneWheelCommand, RequestEmailCommand>(
        BindingKind::Plain);
}

void ProfilePictureConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                     inject::MediationBinder&) {
    injection.BindSingleton<IProfilePictureService, ProfilePictureService>(Sharing::Shared);
}

void ReportConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection, inject::MediationBinder&) {
    injection.BindSingleton<IReportService, ReportService>(Sharing::Shared);
}

void IngameServiceConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                    inject::MediationBinder&) {
    injection.BindSingleton<ScoreboardUpdatedSignal>(Sharing::Shared);
    injection.BindSingleton<IIngameModel, IngameModel>(Sharing::Shared);
    injection.BindSingleton<IScoreboardModel, ScoreboardModel>(Sharing::Shared);
}

}  // namespace kolvar::app
