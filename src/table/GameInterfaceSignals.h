#pragma once
// The signals through which the table screen and a card game talk (the card game lives in its own
// context and resolves these same instances through the main context), the three the lobby uses
// to reach the card game's dialogs, and the table screen's own. Small declarations, kept together
// so a card game includes one header.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Signal.h"

namespace kolvar::table {

using gameserver::RoomPtr;
using gameserver::SFSObjectPtr;
// A screen rectangle into which the card game places a panel of its own.
using Rect = base::Handle<engine::RectTransform>;

// A seat's place on the screen; the local player (or, for a spectator, the owner's seat) is at
// the bottom.
enum class IngamePlayerPosition : std::int32_t {
    None = 0,
    Bottom = 1,
    Left = 2,
    Top = 3,
    Right = 4
};

// One hand of the scoreboard: seat number to that seat's score in the hand.
using TurnScores = std::map<std::int32_t, std::int32_t>;
using TurnScoresPtr = std::shared_ptr<TurnScores>;

// The table screen to the card game.
class InitGameSignal : public inject::Signal<RoomPtr> {};
class DestroyGameSignal : public inject::Signal<> {};
class GameStartingSignal : public inject::Signal<> {};
class GameFinishedReadySignal : public inject::Signal<> {};
class IngameAutoPlaySignal : public inject::Signal<> {};
// true when a break began, false when it ended.
class PauseGameSignal : public inject::Signal<bool> {};
class ScoreboardPrepareSignal : public inject::Signal<> {};
class ShowGameSettingsViewSignal : public inject::Signal<> {};
class DestroyGameSettingsViewSignal : public inject::Signal<> {};
class PutGameFinishedDetailsSignal : public inject::Signal<Rect, SFSObjectPtr> {};
class DoubleSignal : public inject::Signal<SFSObjectPtr> {};
// Kind 0 from the duel message handler; the board gives the message back with kind 1.
class VSSignal : public inject::Signal<std::int32_t, SFSObjectPtr> {};

// The card game to the table screen.
class GameStartedSignal : public inject::Signal<> {};
class GameFinishedSignal : public inject::Signal<SFSObjectPtr> {};
class ScoreboardReadySignal : public inject::Signal<> {};
class ScoreboardFailedSignal : public inject::Signal<> {};
class IngameCleanAutoPlayCountSignal : public inject::Signal<> {};
// State 0 close, 1 open, 2 accepted, 3 cancelled; the offer or null.
class CreateDoubleSignal : public inject::Signal<std::int32_t, SFSObjectPtr> {};
// true: the duel search starts over; false: a game's first cards were dealt.
class CreateVSSignal : public inject::Signal<bool> {};

// Between the lobby and the card game.
class RequestCreateGameSignal : public inject::Signal<std::string> {};
class CreateGameSignal : public inject::Signal<std::string, SFSObjectPtr> {};
class DestroyCreateGameSignal : public inject::Signal<> {};
class PutInviteRequestDetailsSignal : public inject::Signal<Rect, RoomPtr> {};

// Inside the table subsystem.
// The active seat (-1 none) and its place.
class IngameActiveSlotChangedSignal : public inject::Signal<std::int32_t, IngamePlayerPosition> {};
// A seat that is ready; 0 clears every ready mark.
class StartGameSignal : public inject::Signal<std::int32_t> {};
class GameIdleSignal : public inject::Signal<> {};
class ExitRoomSignal : public inject::Signal<> {};
// Every change of the scoreboard, with a copy of its list of hands.
class ScoreboardUpdatedSignal : public inject::Signal<std::vector<TurnScoresPtr>> {};

// Bound with the others, but the global chat's: each "$GCM" batch for the chat panel.
class GlobalChatMessageSignal : public inject::Signal<SFSObjectPtr> {};

}  // namespace kolvar::table
