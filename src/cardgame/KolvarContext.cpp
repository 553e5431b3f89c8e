/*
 * Wires the card game together: which objects are shared, which command answers which signal, and
 * which mediator drives which view. A server reply enters through the extension response signal,
 * the matching command turns it into one of the local signals, and the board's mediator, listening
 * on that signal, animates it. Both constructors pass the same configure functions to the base
 * context, so the start mode is the only difference between them.
 */
#include "cardgame/KolvarContext.h"

#include "cardgame/CreateGameView.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "cardgame/GameSettingsView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/InitCommand.h"
#include "cardgame/InitGameCommand.h"
#include "cardgame/InviteRequestDetailsView.h"
#include "cardgame/KolvarCardMoveNotAcceptedCommand.h"
#include "cardgame/KolvarCardPlayedCommand.h"
#include "cardgame/KolvarLastCardWinnerCommand.h"
#include "cardgame/KolvarModel.h"
#include "cardgame/KolvarScoreboardReceivedCommand.h"
#include "cardgame/KolvarSetFirstCardsCommand.h"
#include "cardgame/KolvarSetMyCardsCommand.h"
#include "cardgame/KolvarShowMiddleCardsCommand.h"
#include "cardgame/KolvarSignals.h"
#include "cardgame/KolvarWebGLContainerView.h"
#include "cardgame/PutGameFinishedDetailsCommand.h"
#include "cardgame/PutInviteRequestDetailsCommand.h"
#include "cardgame/RequestCreateGameCommand.h"
#include "cardgame/ScoreboardPrepareCommand.h"
#include "cardgame/ShowGameSettingsCommand.h"
#include "cardgame/SmartFoxConnectionLostCommand.h"
#include "cardgame/WaitingView.h"
#include "connection/SmartFoxSignals.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

using inject::BindingKind;
using inject::Sharing;

// Called while the base class is still being constructed, so it must not depend on any state of
// the instance.
std::vector<inject::ConfigureFn> KolvarContext::ConfigureFunctions() {
    return {&framework::RoutineRunnerServiceConfig::Configure,
            &framework::ViewManagerConfig::Configure, &KolvarContext::MapBindings};
}

KolvarContext::KolvarContext(inject::INode& view)
    : framework::SignalContext(view, ConfigureFunctions()) {}
KolvarContext::KolvarContext(inject::INode& view, inject::StartMode mode)
    : framework::SignalContext(view, ConfigureFunctions(), mode) {}

void KolvarContext::MapBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                                inject::MediationBinder& mediation) {
    // This context's own singletons; the main context never sees them.
    injection.BindSingleton<ViewResizedForWebGLSignal>(Sharing::Local);
    // Users ask for the interface and get this one shared instance. What a handler stores in it is
    // therefore what the board and the hidden cards view later read.
    injection.BindSingleton<IKolvarModel, KolvarModel>(Sharing::Local);
    // Each of these signals must be a single instance: the command that dispatches and the
    // mediator that listens inject it separately. With two instances a played card would be
    // announced on one while the board listened on the other.
    injection.BindSingleton<KolvarCardPlayedSignal>(Sharing::Local);
    injection.BindSingleton<KolvarCardMoveNotAcceptedSignal>(Sharing::Local);
    injection.BindSingleton<KolvarSetFirstCardsSignal>(Sharing::Local);
    injection.BindSingleton<KolvarSetMyCardsSignal>(Sharing::Local);
    injection.BindSingleton<KolvarLastCardWinnerSignal>(Sharing::Local);
    injection.BindSingleton<KolvarShowMiddleCardsSignal>(Sharing::Local);

    // The shared signals run these commands here, whichever context raises them.
    commands.Bind<inject::ContextStartedSignal, InitCommand>(BindingKind::Once);
    // Plain bindings run on every dispatch, unlike the start command above, which is bound to run
    // once.
    commands.Bind<connection::SmartFoxConnectionLostSignal, SmartFoxConnectionLostCommand>(
        BindingKind::Plain);
    commands.Bind<table::RequestCreateGameSignal, RequestCreateGameCommand>(BindingKind::Plain);
    // The room sent with the signal reaches the command through SetValues, and Execute then passes
    // it to the new board.
    commands.Bind<table::InitGameSignal, InitGameCommand>(BindingKind::Plain);
    commands.Bind<table::ShowGameSettingsViewSignal, ShowGameSettingsCommand>(BindingKind::Plain);
    commands.Bind<table::ScoreboardPrepareSignal, ScoreboardPrepareCommand>(BindingKind::Plain);
    commands.Bind<table::PutInviteRequestDetailsSignal, PutInviteRequestDetailsCommand>(
        BindingKind::Plain);
    commands.Bind<table::PutGameFinishedDetailsSignal, PutGameFinishedDetailsCommand>(
        BindingKind::Plain);

    // One handler per command string; the first that acts ends this context's sequence.
    using Response = connection::SmartFoxExtensionResponseSignal;
    // The handlers are tried in the order they are bound. For "$MNA" the first one returns without
    // acting, the second dispatches and calls Fail, and the remaining five do not run. A new
    // handler must follow the same pattern: return quietly when the command is not its own, and
    // call Fail after acting.
    commands.Bind<Response, KolvarCardPlayedCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarCardMoveNotAcceptedCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarShowMiddleCardsCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarLastCardWinnerCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarSetMyCardsCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarSetFirstCardsCommand>(BindingKind::Sequence);
    commands.Bind<Response, KolvarScoreboardReceivedCommand>(BindingKind::Sequence);

    // Each view type is paired with the mediator that fills and drives it. Without its pair a view
    // would still appear, but nothing would set its texts or react to its buttons; the hidden
    // cards view, for example, gets its images only from its mediator's OnRegister.
    mediation.Bind<CreateGameView, CreateGameViewMediator>();
    mediation.Bind<GameView, GameViewMediator>();
    mediation.Bind<GameSettingsView, GameSettingsViewMediator>();
    mediation.Bind<InviteRequestDetailsView, InviteRequestDetailsViewMediator>();
    mediation.Bind<WaitingView, WaitingViewMediator>();
    mediation.Bind<GameFinishedDetailsView, GameFinishedDetailsViewMediator>();
    mediation.Bind<HiddenCardsView, HiddenCardsViewMediator>();
    mediation.Bind<KolvarWebGLContainerView, KolvarWebGLContainerViewMediator>();
}

}  // namespace kolvar::cardgame
