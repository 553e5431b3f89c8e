/*
 * Fills an injection binder with the signals that the table screen takes from it: alerts and
 * audio, room and user events of the connection, and the table's own game, scoreboard and gift
 * signals. One call binds the whole set, and a test or the benchmark then gets a signal from the
 * injector to dispatch it or to listen to it, on the same instance the screen uses.
 */
#pragma once
// The signals of the table screen and its player views, each one shared: the screen's tests and
// its frame benchmark bind the same set.

#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "platform/inject/InjectionBinder.h"
#include "table/GameInterfaceSignals.h"
#include "table/TableSignals.h"

namespace kolvar::table::testing {

// Inline because more than one source file includes this header, and each would otherwise define
// the function again. Call it before anything asks the injector for one of these signals. A signal
// the screen newly takes needs its line here, or it has no binding from this set.
inline void BindTableScreenSignals(inject::InjectionBinder& i) {
    using S = inject::Sharing;
    i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
    i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
    i.BindSingleton<connection::SmartFoxPublicMessageSignal>(S::Shared);
    i.BindSingleton<InitGameSignal>(S::Shared);
    i.BindSingleton<DestroyGameSignal>(S::Shared);
    i.BindSingleton<CreateDoubleSignal>(S::Shared);
    i.BindSingleton<CreateVSSignal>(S::Shared);
    i.BindSingleton<CloseIngameChatPanelSignal>(S::Shared);
    i.BindSingleton<ShowGameSettingsViewSignal>(S::Shared);
    i.BindSingleton<DestroyGameSettingsViewSignal>(S::Shared);
    i.BindSingleton<PauseGameSignal>(S::Shared);
    i.BindSingleton<GameFinishedSignal>(S::Shared);
    i.BindSingleton<GameStartingSignal>(S::Shared);
    i.BindSingleton<GameStartedSignal>(S::Shared);
    i.BindSingleton<ScoreboardPrepareSignal>(S::Shared);
    i.BindSingleton<ScoreboardReadySignal>(S::Shared);
    i.BindSingleton<ScoreboardFailedSignal>(S::Shared);
    i.BindSingleton<GameIdleSignal>(S::Shared);
    i.BindSingleton<IngameActiveSlotChangedSignal>(S::Shared);
    i.BindSingleton<IngameAutoPlaySignal>(S::Shared);
    i.BindSingleton<IngameCleanAutoPlayCountSignal>(S::Shared);
    i.BindSingleton<StartGameSignal>(S::Shared);
    i.BindSingleton<SendGiftUserToUserSignal>(S::Shared);
    i.BindSingleton<LevelChangedSignal>(S::Shared);
    i.BindSingleton<ExitRoomSignal>(S::Shared);
}

}  // namespace kolvar::table::testing
