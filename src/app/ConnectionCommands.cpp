/*
 * Fills a command binder with the table that decides which commands run when a connection signal
 * fires. Bind is a single pass over the binder and keeps no state of its own. After it, control
 * goes from a fired signal through the binder to the listed commands, in the order of the template
 * arguments. Sequence is used where a command may end the list early, Plain where the listed
 * commands all run. Moving a type within a list therefore changes behaviour, even though the code
 * still compiles.
 */
#include "app/ConnectionCommands.h"

#include "app/SystemMessageCommand.h"
#include "app/standins/StandInConnectionRows.h"
#include "chat/GlobalChatMessageCommand.h"
#include "chat/PrivateChatCommands.h"
#include "connection/AfterLoginRequests.h"
#include "connection/ParseEmailCommand.h"
#include "connection/SetUserSettingsCommand.h"
#include "connection/SmartFoxConnectionLostCommand.h"
#include "connection/SmartFoxJoinAndPlayCommand.h"
#include "connection/SmartFoxSignals.h"
#include "connection/UpdateUserVariablesCommand.h"
#include "lobby/BestUsersViewMediator.h"
#include "lobby/InvitationReceivedCommand.h"
#include "lobby/LeaderboardService.h"
#include "lobby/LobbyResponseCommands.h"
#include "lobby/SmartFoxJoinedRoomCommand.h"
#include "lobby/SmartFoxRoomGroupSubscribeCommand.h"
#include "lobby/SmartFoxRoomGroupUnsubscribeCommand.h"
#include "lobby/SmartFoxRoomJoinErrorCommand.h"
#include "signin/CaptchaCommand.h"
#include "signin/FirebaseManager.h"
#include "signin/LoginResultCommands.h"
#include "table/CheckStartGameTimerCommand.h"
#include "table/GameFinishedCommands.h"
#include "table/SmartFoxJoinedGameCommand.h"
#include "table/TableResponseCommands.h"

namespace kolvar::app {

using inject::BindingKind;
namespace c = connection;

void ConnectionCommands::Bind(inject::CommandBinder& commands) {
    // The three commands share one join signal, and their order counts: the join-and-play command
    // sees it first, then the game command, then the room command. Since the kind is Sequence, one
    // that ends the sequence keeps the later ones from running for that join.
    commands.Bind<c::SmartFoxRoomJoinSignal, c::SmartFoxJoinAndPlayCommand,
                  table::SmartFoxJoinedGameCommand, lobby::SmartFoxJoinedRoomCommand>(
        BindingKind::Sequence);
    // A failed join has a signal of its own, so none of the three commands above is bound to it.
    commands.Bind<c::SmartFoxRoomJoinErrorSignal, lobby::SmartFoxRoomJoinErrorCommand>(
        BindingKind::Plain);
    // A connection result is not yet a login. The requests for rooms, friends, leaderboard and the
    // rest hang on the login-result signal further down, so work that needs a logged-in user
    // belongs there and not here.
    commands.Bind<c::SmartFoxConnectionResultSignal, SmartFoxConnectionResultCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxConnectionLostSignal, c::SmartFoxConnectionLostCommand>(
        BindingKind::Plain);
    commands.Bind<c::SmartFoxRoomGroupSubscribeSignal, lobby::SmartFoxRoomGroupSubscribeCommand>(
        BindingKind::Plain);
    commands
        .Bind<c::SmartFoxRoomGroupUnsubscribeSignal, lobby::SmartFoxRoomGroupUnsubscribeCommand>(
            BindingKind::Plain);
    commands.Bind<c::SmartFoxUserExitRoomSignal, c::UserExitRoomCommand>(BindingKind::Plain);
    commands.Bind<c::SmartFoxInvitationSignal, lobby::InvitationReceivedCommand>(
        BindingKind::Plain);
    // This binding and the next pass no kind, so the default of the binder's Bind applies. Check
    // that default before adding a second command to either, because it decides whether one
    // command can keep the next from running.
    commands.Bind<c::SmartFoxPrivateMessageSignal, chat::SmartFoxPrivateMessageCommand>();
    commands.Bind<c::SmartFoxAdminMessageSignal, SmartFoxAdminMessageCommand>();

    // After every server login, all run, in this order: the road is saved first (the server has
    // just accepted it), then the requests, then a pending purchase goes again.
    commands.Bind<c::SmartFoxLoginResultSignal, signin::TriggerSaveLoginCredentialsCommand,
                  c::RequestRoomsCommand, lobby::RequestLeaderboardCommand, RequestFriendsCommand,
                  RequestFortuneWheelCommand, c::RequestEmailCommand, CheckPurchasedItemsCommand>(
        BindingKind::Plain);

    // The response sequence, 39 rows. Each row acts on its own command string and may end the
    // sequence there; the binder makes only the rows of a response's string.
    commands.Bind<
        c::SmartFoxExtensionResponseSignal, FriendRequestReceivedCommand, c::SetUserSettingsCommand,
        lobby::ParseRoomsCommand, lobby::ParseLeaderboardCommand, ParseFriendsCommand,
        c::ParseEmailCommand, chat::VibrationReceivedCommand, table::CheckStartGameCommand,
        CheckSystemMessageCommand, c::UpdateUserVariablesCommand, lobby::PickGameTypeCommand,
        signin::CaptchaCommand, OpenCloseCampaignCommand, MobileProductListCommand,
        GetMessageCommand, signin::FirebaseTopicCommand, SendGiftUserToUserCommand, WhoLookCommand,
        table::LevelChangedCommand, table::VSCommand, table::DoubleCommand, DailySeriesCommand,
        WatchVideoDailyCommand, FriendCandidatesCommand, LastPlayedUsersCommand,
        BonusCollectCommand, chat::GlobalChatMessageCommand, WatchVideoCompletedCommand,
        RequestPromotionCommand, BonusInformationCommand, lobby::BestUsersCommand,
        CheckPrivilegeIdUpdateCommand, lobby::CheckRoomSubscribeFailedCommand,
        table::CheckPauseGameCommand, lobby::PlayNowRequestCommand,
        table::CheckStartGameTimerCommand, table::CheckGameFinishedCommand,
        table::CheckKickUserCommand, UseTelvoraCodeCommand>(BindingKind::Sequence);
}

}  // namespace kolvar::app
