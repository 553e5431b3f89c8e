/*
 * Collects in kolvar::app the signal types the main context wires, so wiring code can name them
 * without knowing which subsystem declares them. A using-declaration adds a name, not a type:
 * app::GameStartedSignal and table::GameStartedSignal are one type, and anything keyed by that
 * type matches under both names. The classes declared here are new types of their own, each fixing
 * through its Signal base what a dispatch carries.
 */
#pragma once
// Signals of subsystems that are not built yet, with the values their owners give them, and the
// built subsystems' signals under the names the main context wires.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cardgame/KolvarSignals.h"
#include "chat/ChatSignals.h"
#include "connection/ChatSendResult.h"
#include "connection/SmartFoxSignals.h"
#include "framework/ViewSignals.h"
#include "lobby/LobbySignals.h"
#include "platform/engine/RectTransform.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"
#include "signin/SigninSignals.h"
#include "table/GameInterfaceSignals.h"
#include "table/TableSignals.h"

namespace kolvar::app {

using gameserver::EventPtr;
using gameserver::InvitationPtr;
using gameserver::RoomPtr;
using gameserver::SFSObjectPtr;
using gameserver::UserPtr;
using Rect = base::Handle<engine::RectTransform>;
using inject::Signal;

// Chat, lobby, sign-in and web layout (signals the main context binds at its start).
using chat::CloseUsersChatPanelSignal;
using chat::SwitchToUsersChatPanelSignal;
using table::CloseIngameChatPanelSignal;
// Deriving an empty class, rather than aliasing Signal<>, gives this signal a type of its own. An
// alias would be the same type as any other alias of Signal<>, and bindings made by type could not
// tell the two apart.
class OpenIngameChatPanelSignal : public Signal<> {};
using cardgame::ContainerResizeHeightSignal;
using cardgame::ViewResizedForWebGLSignal;
using lobby::RoomSubscribeFailedSignal;
using signin::SignupFailedSignal;

// Game-server connection.
using connection::DisconnectSignal;
using connection::SmartFoxConnectionLostSignal;
using connection::SmartFoxConnectionResultSignal;
using connection::SmartFoxExtensionResponseSignal;
using connection::SmartFoxInvitationSignal;
using connection::SmartFoxJoinRoomStartedSignal;
using connection::SmartFoxLoginResultSignal;
using connection::SmartFoxRoomGroupSubscribeSignal;
using connection::SmartFoxRoomGroupUnsubscribeSignal;
using connection::SmartFoxRoomJoinErrorSignal;
using connection::SmartFoxRoomJoinSignal;
using connection::SmartFoxUserExitRoomSignal;

// Lobby, profiles, chat.
class FriendRequestSignal : public Signal<UserPtr> {};
using connection::ChatSendResult;
using connection::ShowChatResultMessageSignal;
using lobby::PlayNowSignal;

// Table screen and the game interface (shared by both contexts).
using table::CreateDoubleSignal;
using table::CreateGameSignal;
using table::CreateVSSignal;
using table::DestroyCreateGameSignal;
using table::DestroyGameSettingsViewSignal;
using table::DestroyGameSignal;
using table::DoubleSignal;
using table::ExitRoomSignal;
using table::GameFinishedReadySignal;
using table::GameFinishedSignal;
using table::GameIdleSignal;
using table::GameStartedSignal;
using table::GameStartingSignal;
using table::GlobalChatMessageSignal;
using table::IngameActiveSlotChangedSignal;
using table::IngameAutoPlaySignal;
using table::IngameCleanAutoPlayCountSignal;
using table::IngamePlayerPosition;
using table::InitGameSignal;
using table::PauseGameSignal;
using table::PutGameFinishedDetailsSignal;
using table::PutInviteRequestDetailsSignal;
using table::RequestCreateGameSignal;
using table::ScoreboardFailedSignal;
using table::ScoreboardPrepareSignal;
using table::ScoreboardReadySignal;
using table::ScoreboardUpdatedSignal;
using table::ShowGameSettingsViewSignal;
using table::StartGameSignal;
using table::VSSignal;

// Signals of later subsystems carried with the game interface.
class DailySeriesSignal : public Signal<SFSObjectPtr> {};
// The payload is a generic server object: the signature does not say which keys it holds, so a
// handler has to check for a key before relying on it.
class MobileProductListSignal : public Signal<SFSObjectPtr> {};
class GetMessageSignal : public Signal<SFSObjectPtr> {};
using table::SendGiftUserToUserSignal;
class WhoLookSignal : public Signal<SFSObjectPtr> {};
using table::LevelChangedSignal;
// With no payload, a handler learns only that the event happened. The base is the same as that of
// OpenIngameChatPanelSignal, yet the two stay distinct types.
class WatchVieoCompletedSignal : public Signal<> {};
class FriendCandidatesSignal : public Signal<SFSObjectPtr> {};
class LastPlayedUsersSignal : public Signal<SFSObjectPtr> {};
using lobby::PickGameTypeSignal;
// The payload type is the same as for DailySeriesSignal or WhoLookSignal, so a handler written for
// one of them also fits the others; only the signal's class name shows which event is meant.
class UseTelvoraCodeSignal : public Signal<SFSObjectPtr> {};

}  // namespace kolvar::app
