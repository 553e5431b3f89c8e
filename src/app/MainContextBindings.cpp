// The main context's own tables: signals bound at the start, command bindings, view mediators,
// the game-interface signals, and the three bindings made after them.

#include "app/ConnectionCommands.h"
#include "app/InitCommand.h"
#include "app/MainContext.h"
#include "app/standins/SplashView.h"
#include "app/standins/StandInConnection.h"
#include "app/standins/StandInModeration.h"
#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSignin.h"
#include "app/standins/StandInSocial.h"
#include "app/standins/StandInStore.h"
#include "chat/ChatPanelViewMediator.h"
#include "chat/IngameChatPanelViewMediator.h"
#include "chat/PrivateChatViewMediator.h"
#include "chat/ShowChatResultMessageCommand.h"
#include "connection/SmartFoxConnectionLostCommand.h"
#include "framework/AlertView.h"
#include "framework/BreadcrumbsService.h"
#include "framework/ControlBackgroundShadowCommand.h"
#include "framework/InternetStatusService.h"
#include "framework/SystemSignals.h"
#include "lobby/BestUsersViewMediator.h"
#include "lobby/CreateGameCommand.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/HowToViewMediator.h"
#include "lobby/InviteRequestViewMediator.h"
#include "lobby/InviteViewMediator.h"
#include "lobby/JoinRoomStartedCommand.h"
#include "lobby/LeaderboardViewMediator.h"
#include "lobby/LobbyItemViewMediator.h"
#include "lobby/OurGamesViewMediator.h"
#include "lobby/PlayNowCommand.h"
#include "lobby/RadioViewMediator.h"
#include "lobby/RoomUserListViewMediator.h"
#include "lobby/RoomViewMediator.h"
#include "lobby/StartingView.h"
#include "lobby/UserNotificationViewMediator.h"
#include "platform/inject/ContextStartedSignal.h"
#include "table/BreakViewMediator.h"
#include "table/DoubleViewMediator.h"
#include "table/GameFinishedCommands.h"
#include "table/GameFinishedViewMediator.h"
#include "table/GameStartingViewMediator.h"
#include "table/IngamePlayerViewMediator.h"
#include "table/IngameViewMediator.h"
#include "table/LagViewMediator.h"
#include "table/PotBrokenViewMediator.h"
#include "table/ScoreboardViewMediator.h"
#include "table/VSViewMediator.h"

namespace kolvar::app {

using namespace framework;
using inject::BindingKind;
using inject::Sharing;

// Works through the three binders it is handed and the static OnBound, so it fits in the same list
// as the other configure functions. ConfigureFunctions puts it last, after the services those
// functions bind. A signal row names nothing but a C++ type and a sharing flag, so two signals
// with the same payload still need two types. The order inside is early signals, commands,
// mediators, game signals, the commands on some of those, then the OnBound hook.
void Context::MapBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation) {
    // Signals bound at the start.
    injection.BindSingleton<DestroyAlertViewWithIdSignal>(Sharing::Shared);
    // This type is also tied to ShowAlertCommand further down. CheckSystemMessageCommand sends its
    // notices and its outcome alerts by dispatching this signal instead of creating the view
    // itself.
    injection.BindSingleton<ShowAlertSignal>(Sharing::Shared);
    // The four chat panel signals are Local, while the alert signals above are Shared. The flag
    // belongs to each single binding, so carry it along when a row is moved or copied.
    injection.BindSingleton<CloseUsersChatPanelSignal>(Sharing::Local);
    injection.BindSingleton<SwitchToUsersChatPanelSignal>(Sharing::Local);
    injection.BindSingleton<CloseIngameChatPanelSignal>(Sharing::Local);
    injection.BindSingleton<OpenIngameChatPanelSignal>(Sharing::Local);
    injection.BindSingleton<BackSignal>(Sharing::Shared);
    injection.BindSingleton<RoomSubscribeFailedSignal>(Sharing::Local);
    // The sign-up refusal signal is bound with the sign-in screens.
    injection.BindSingleton<SystemMessageSignal>(Sharing::Shared);
    // Carries a number with the text. CheckSystemMessageCommand sends it for a "code" other than
    // 2: a message with code 5 goes out as (5, text), while code 2 opens an invitation view
    // instead.
    injection.BindSingleton<SystemMessageToGameSignal>(Sharing::Shared);
    // Gets the trimmed text of a system message whose type is "chat"; other types do not reach it.
    // The general SystemMessageSignal has already been sent the same text by then.
    injection.BindSingleton<SystemMessageToChatSignal>(Sharing::Local);
    injection.BindSingleton<ContainerResizeHeightSignal>(Sharing::Shared);
    injection.BindSingleton<ViewResizedForWebGLSignal>(Sharing::Local);

    // Command bindings, in order.
    commands.Bind<inject::ContextStartedSignal, InitCommand>(BindingKind::Once);
    // Plain, unlike the Once row above: a context starts one time, but the internet status can
    // change again and again, so this command must stay bound after it has run.
    commands.Bind<InternetStatusChangedSignal, InternetStatusChangedCommand>(BindingKind::Plain);
    commands.Bind<ShowAlertSignal, ShowAlertCommand>(BindingKind::Plain);
    // The log-out buttons built in CheckSystemMessageCommand::Outcome dispatch this signal, so
    // without this row a press on them would no longer run DisconnectCommand.
    commands.Bind<DisconnectSignal, DisconnectCommand>(BindingKind::Plain);
    // The connection's signals: one table, shared with the connection's tests.
    ConnectionCommands::Bind(commands);
    commands.Bind<FriendRequestSignal, FriendRequestCommand>(BindingKind::Plain);
    // PlayNowSignal is found in this namespace or through the using directive for framework, while
    // the command needs its subsystem's name in front. The signals of signin and chat need theirs
    // too, as no directive covers them.
    commands.Bind<PlayNowSignal, lobby::PlayNowCommand>(BindingKind::Plain);
    commands.Bind<SmartFoxJoinRoomStartedSignal, lobby::JoinRoomStartedCommand>(BindingKind::Plain);
    commands.Bind<signin::LoginResultSignal, signin::LoginWithSmartFoxCommand>(BindingKind::Plain);
    commands.Bind<ShowChatResultMessageSignal, chat::ShowChatResultMessageCommand>(
        BindingKind::Plain);
    commands.Bind<BreadcrumbsUpdatedSignal, ControlBackgroundShadowCommand>(BindingKind::Plain);

    // View mediators.
    mediation.Bind<LoadingView, LoadingViewMediator>();
    mediation.Bind<AlertView, AlertViewMediator>();
    // The splash and the sign-in screens are bound with the sign-in platform values.
#define KOLVAR_MEDIATE(View) mediation.Bind<View, View##Mediator>();
    // The rows written out in full and the KOLVAR_MEDIATE rows make the same kind of binding. The
    // long form is required only for a mediator that is not called after its view with Mediator
    // added, and it works for the others as well.
    mediation.Bind<lobby::UserNotificationView, lobby::UserNotificationViewMediator>();
    mediation.Bind<lobby::StartingView, lobby::StartingViewMediator>();
    mediation.Bind<lobby::HomeView, lobby::HomeViewMediator>();
    mediation.Bind<lobby::LobbyItemView, lobby::LobbyItemViewMediator>();
    mediation.Bind<table::LagView, table::LagViewMediator>();
    mediation.Bind<table::VSView, table::VSViewMediator>();
    mediation.Bind<lobby::RoomView, lobby::RoomViewMediator>();
    mediation.Bind<lobby::RoomUserListView, lobby::RoomUserListViewMediator>();
    // The macro pastes Mediator onto the view's name, so this row becomes
    // mediation.Bind<WhoLookView, WhoLookViewMediator>(); with the semicolon included. That is why
    // the macro rows end without one.
    KOLVAR_MEDIATE(WhoLookView)
    KOLVAR_MEDIATE(WhoLookUserListView)
    KOLVAR_MEDIATE(WhoLookUserListItemView)
    KOLVAR_MEDIATE(SettingsView)
    mediation.Bind<lobby::LeaderboardView, lobby::LeaderboardViewMediator>();
    // A list and its entries are separate view types, so the entry needs a row of its own; the
    // binding of LeaderboardView does not cover it. The friends, private chat and lobby item views
    // follow the same pattern.
    mediation.Bind<lobby::LeaderboardListItemView, lobby::LeaderboardListItemViewMediator>();
    KOLVAR_MEDIATE(FortuneWheelView)
    KOLVAR_MEDIATE(FortuneWheelButtonView)
    KOLVAR_MEDIATE(GiftButtonView)
    KOLVAR_MEDIATE(RewardedVideoView)
    KOLVAR_MEDIATE(RewardedVideoButtonView)
    KOLVAR_MEDIATE(FriendsView)
    KOLVAR_MEDIATE(FriendsListItemView)
    KOLVAR_MEDIATE(FriendsRequestItemView)
    KOLVAR_MEDIATE(FriendsLastPlayedItemView)
    KOLVAR_MEDIATE(ReportView)
    KOLVAR_MEDIATE(ProfileView)
    KOLVAR_MEDIATE(ProfileAdminPanelView)
    mediation.Bind<chat::PrivateChatButtonView, chat::PrivateChatButtonViewMediator>();
    mediation.Bind<chat::PrivateChatUserItemView, chat::PrivateChatUserItemViewMediator>();
    mediation.Bind<chat::PrivateChatView, chat::PrivateChatViewMediator>();
    KOLVAR_MEDIATE(PurchaseView)
    KOLVAR_MEDIATE(MessageBoxView)
    mediation.Bind<table::IngameView, table::IngameViewMediator>();
    // A qualified name works in the macro because the paste joins only the last token of the
    // argument: table::IngamePlayerView gives table::IngamePlayerViewMediator, with table:: left
    // as it is.
    KOLVAR_MEDIATE(table::IngamePlayerView)
    mediation.Bind<chat::IngameChatPanelView, chat::IngameChatPanelViewMediator>();
    mediation.Bind<chat::IngameChatUserItemView, chat::IngameChatUserItemViewMediator>();
    mediation.Bind<chat::ChatPanelView, chat::ChatPanelViewMediator>();
    mediation.Bind<lobby::InviteView, lobby::InviteViewMediator>();
    mediation.Bind<lobby::InviteRequestView, lobby::InviteRequestViewMediator>();
    // CheckSystemMessageCommand creates this view for a system message with code 2 and fills in
    // the sender, text, room and time after Create has returned. Whatever runs during Create
    // therefore still sees the default values of those fields.
    mediation.Bind<lobby::InviteMyFriendRequestView, lobby::InviteMyFriendRequestViewMediator>();
    KOLVAR_MEDIATE(DailySeriesView)
    KOLVAR_MEDIATE(AdLoaderView)
    KOLVAR_MEDIATE(InterstitialAdLoaderView)
    mediation.Bind<table::DoubleView, table::DoubleViewMediator>();
    mediation.Bind<table::BreakView, table::BreakViewMediator>();
    KOLVAR_MEDIATE(table::GameStartingView)
    mediation.Bind<table::PotBrokenView, table::PotBrokenViewMediator>();
    mediation.Bind<table::SharePotBrokenView, table::SharePotBrokenViewMediator>();
    KOLVAR_MEDIATE(table::GameFinishedView)
    mediation.Bind<table::ScoreboardView, table::ScoreboardViewMediator>();
    mediation.Bind<lobby::HowToView, lobby::HowToViewMediator>();
    KOLVAR_MEDIATE(BuyGoldVipView)
    mediation.Bind<lobby::OurGamesView, lobby::OurGamesViewMediator>();
    KOLVAR_MEDIATE(RateAppView)
    KOLVAR_MEDIATE(PrizeView)
    mediation.Bind<lobby::BestUsersView, lobby::BestUsersViewMediator>();
    KOLVAR_MEDIATE(PromotionView)
    KOLVAR_MEDIATE(PromotionStoreView)
    KOLVAR_MEDIATE(AdminView)
    KOLVAR_MEDIATE(AdminMessageView)
    KOLVAR_MEDIATE(AdminBanView)
    KOLVAR_MEDIATE(AdminIPBanView)
    KOLVAR_MEDIATE(AdminMarqueeView)
    KOLVAR_MEDIATE(AdminPrivilegeView)
    KOLVAR_MEDIATE(AdminRoomView)
    KOLVAR_MEDIATE(AdminUserView)
    mediation.Bind<lobby::PlayWithBotsView, lobby::PlayWithBotsViewMediator>();
    // The macro ends right after this row, so a new KOLVAR_MEDIATE row has to go above the #undef.
    mediation.Bind<lobby::RadioView, lobby::RadioViewMediator>();
#undef KOLVAR_MEDIATE

    // The game interface and the signals that carry one response to the screens waiting for it.
    injection.BindSingleton<RequestCreateGameSignal>(Sharing::Shared);
    // Each signal here is one object that sender and listener both have to obtain by injection. A
    // signal constructed by hand has its own listeners, and a dispatch on it would not reach those
    // of the bound one.
    injection.BindSingleton<DestroyCreateGameSignal>(Sharing::Shared);
    injection.BindSingleton<DailySeriesSignal>(Sharing::Shared);
    injection.BindSingleton<CreateDoubleSignal>(Sharing::Shared);
    injection.BindSingleton<CreateVSSignal>(Sharing::Shared);
    // Bound as a singleton here and tied to lobby::CreateGameCommand below. Listeners can also
    // attach to it directly, so a change to its payload touches both the command and those
    // listeners.
    injection.BindSingleton<CreateGameSignal>(Sharing::Shared);
    injection.BindSingleton<DestroyGameSignal>(Sharing::Shared);
    injection.BindSingleton<InitGameSignal>(Sharing::Shared);
    injection.BindSingleton<ShowGameSettingsViewSignal>(Sharing::Shared);
    injection.BindSingleton<DestroyGameSettingsViewSignal>(Sharing::Shared);
    injection.BindSingleton<ScoreboardPrepareSignal>(Sharing::Shared);
    // Of the three scoreboard signals only this one gets a command in this function. Prepare and
    // Failed are bound as plain singletons, so they do something only for code that injects them
    // and listens.
    injection.BindSingleton<ScoreboardReadySignal>(Sharing::Shared);
    injection.BindSingleton<ScoreboardFailedSignal>(Sharing::Shared);
    injection.BindSingleton<PutInviteRequestDetailsSignal>(Sharing::Shared);
    injection.BindSingleton<StartGameSignal>(Sharing::Shared);
    injection.BindSingleton<GlobalChatMessageSignal>(Sharing::Shared);
    injection.BindSingleton<chat::UserBlockedSignal>(Sharing::Shared);
    injection.BindSingleton<chat::PrivateMessageSignal>(Sharing::Shared);
    injection.BindSingleton<chat::VibrationReceivedSignal>(Sharing::Shared);
    injection.BindSingleton<GameStartingSignal>(Sharing::Shared);
    injection.BindSingleton<GameStartedSignal>(Sharing::Shared);
    injection.BindSingleton<PauseGameSignal>(Sharing::Shared);
    injection.BindSingleton<GameFinishedReadySignal>(Sharing::Shared);
    // A type of its own beside GameFinishedReadySignal above. The row that starts
    // table::GameFinishedCommand names this one, so dispatching the Ready signal does not run that
    // command through it.
    injection.BindSingleton<GameFinishedSignal>(Sharing::Shared);
    injection.BindSingleton<GameIdleSignal>(Sharing::Shared);
    injection.BindSingleton<MobileProductListSignal>(Sharing::Shared);
    injection.BindSingleton<GetMessageSignal>(Sharing::Shared);
    injection.BindSingleton<SendGiftUserToUserSignal>(Sharing::Shared);
    injection.BindSingleton<WhoLookSignal>(Sharing::Shared);
    injection.BindSingleton<LevelChangedSignal>(Sharing::Shared);
    injection.BindSingleton<WatchVieoCompletedSignal>(Sharing::Shared);
    injection.BindSingleton<FriendCandidatesSignal>(Sharing::Shared);
    injection.BindSingleton<LastPlayedUsersSignal>(Sharing::Shared);
    injection.BindSingleton<VSSignal>(Sharing::Shared);
    injection.BindSingleton<ExitRoomSignal>(Sharing::Shared);
    injection.BindSingleton<DoubleSignal>(Sharing::Shared);
    injection.BindSingleton<PickGameTypeSignal>(Sharing::Shared);
    injection.BindSingleton<PutGameFinishedDetailsSignal>(Sharing::Shared);
    injection.BindSingleton<IngameActiveSlotChangedSignal>(Sharing::Shared);
    injection.BindSingleton<IngameAutoPlaySignal>(Sharing::Shared);
    // End of the game signals. CreateGameSignal, ScoreboardReadySignal and GameFinishedSignal are
    // bound as singletons in this block before the rows below tie commands to them; keep that
    // order for a new signal of the same kind.
    injection.BindSingleton<IngameCleanAutoPlayCountSignal>(Sharing::Shared);

    // Bound after the game interface.
    commands.Bind<CreateGameSignal, lobby::CreateGameCommand>(BindingKind::Plain);
    // Plain, so that the command runs for each scoreboard that becomes ready, not just for the
    // first one of the session. The rows around it are Plain for the same reason: games are
    // created and finished repeatedly.
    commands.Bind<ScoreboardReadySignal, table::ShowScoreboardCommand>(BindingKind::Plain);
    commands.Bind<GameFinishedSignal, table::GameFinishedCommand>(BindingKind::Plain);

    // Stands before the hook so that the hook can find this signal as well. A singleton added
    // below the OnBound call would not be bound yet when the hook runs.
    injection.BindSingleton<UseTelvoraCodeSignal>(Sharing::Shared);
    // OnBound is empty unless someone has set it, and calling an empty std::function throws, hence
    // the test. It must be set before this function runs, since a hook installed later is not
    // called for this context. Being static, it serves every Context in the process.
    if (OnBound) OnBound(injection);
}

}  // namespace kolvar::app
