#include "app/ConnectionCommands.h"

#include "app/SystemMessageCommand.h"
#include "connection/AfterLoginRequests.h"
#include "connection/ParseEmailCommand.h"
#include "connection/ParseRoomsCommand.h"
#include "connection/SetUserSettingsCommand.h"
#include "connection/SmartFoxConnectionLostCommand.h"
#include "connection/SmartFoxJoinAndPlayCommand.h"
#include "connection/SmartFoxSignals.h"
#include "connection/StandInCommands.h"
#include "connection/UpdateUserVariablesCommand.h"
#include "signin/CaptchaCommand.h"
#include "signin/FirebaseManager.h"
#include "signin/LoginResultCommands.h"

namespace kolvar::app {

using inject::BindingKind;
namespace c = connection;

void ConnectionCommands::Bind(inject::CommandBinder& commands) {
    commands.Bind<c::SmartFoxRoomJoinSignal, c::SmartFoxJoinAndPlayCommand,
                  c::SmartFoxJoinedGameCommand, c::SmartFoxJoinedRoomCommand>(
        BindingKind::Sequence);
    commands.Bind<c::SmartFoxRoomJoinErrorSignal, c::SmartFoxRoomJoinErrorCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxConnectionResultSignal, c::SmartFoxConnectionResultCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxConnectionLostSignal, c::SmartFoxConnectionLostCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxRoomGroupSubscribeSignal, c::SmartFoxRoomGroupSubscribeCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxRoomGroupUnsubscribeSignal, c::SmartFoxRoomGroupUnsubscribeCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxUserExitRoomSignal, c::UserExitRoomCommand>(BindingKind::Plain);
    commands.Bind<c::SmartFoxInvitationSignal, c::InvitationReceivedCommand>(BindingKind::Plain);

    // After every server login, all run, in this order: the road is saved first (the server has
    // just accepted it), then the requests, then a pending purchase goes again.
    commands
        .Bind<c::SmartFoxLoginResultSignal, signin::TriggerSaveLoginCredentialsCommand,
              c::RequestRoomsCommand, c::RequestLeaderboardCommand, c::RequestFriendsCommand,
              c::RequestFortuneWheelCommand, c::RequestEmailCommand, c::CheckPurchasedItemsCommand>(
            BindingKind::Plain);

    // The response sequence, 39 rows. Each row acts on its own command string and may end the
    // sequence there; the binder makes only the rows of a response's string.
    commands
        .Bind<c::SmartFoxExtensionResponseSignal, c::FriendRequestReceivedCommand,
              c::SetUserSettingsCommand, c::ParseRoomsCommand, c::ParseLeaderboardCommand,
              c::ParseFriendsCommand, c::ParseEmailCommand, c::VibrationReceivedCommand,
              c::CheckStartGameCommand, CheckSystemMessageCommand, c::UpdateUserVariablesCommand,
              c::PickGameTypeCommand, signin::CaptchaCommand, c::OpenCloseCampaignCommand,
              c::MobileProductListCommand, c::GetMessageCommand, signin::FirebaseTopicCommand,
              c::SendGiftUserToUserCommand, c::WhoLookCommand, c::LevelChangedCommand, c::VSCommand,
              c::DoubleCommand, c::DailySeriesCommand, c::WatchVideoDailyCommand,
              c::FriendCandidatesCommand, c::LastPlayedUsersCommand, c::BonusCollectCommand,
              c::GlobalChatMessageCommand, c::WatchVideoCompletedCommand,
              c::RequestPromotionCommand, c::BonusInformationCommand, c::BestUsersCommand,
              c::CheckPrivilegeIdUpdateCommand, c::CheckRoomSubscribeFailedCommand,
              c::CheckPauseGameCommand, c::PlayNowRequestCommand, c::CheckStartGameTimerCommand,
              c::CheckGameFinishedCommand, c::CheckKickUserCommand, c::UseTelvoraCodeCommand>(
            BindingKind::Sequence);
}

}  // namespace kolvar::app
