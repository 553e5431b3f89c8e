#pragma once
// Signals of subsystems that are not built yet, with the values their owners give them, and the
// built subsystems' signals under the names the main context wires.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/SmartFoxSignals.h"
#include "framework/ViewSignals.h"
#include "platform/engine/RectTransform.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"
#include "signin/SigninSignals.h"

namespace kolvar::app {

using gameserver::EventPtr;
using gameserver::InvitationPtr;
using gameserver::RoomPtr;
using gameserver::SFSObjectPtr;
using gameserver::UserPtr;
using Rect = base::Handle<engine::RectTransform>;
using inject::Signal;

enum class IngamePlayerPosition : int32_t { None = 0, Bottom = 1, Left = 2, Top = 3, Right = 4 };
enum class ChatSendResult : int32_t { Ok = 0 };

// Chat, lobby, sign-in and web layout (signals the main context binds at its start).
class CloseUsersChatPanelSignal : public Signal<std::string> {};
class SwitchToUsersChatPanelSignal : public Signal<std::string> {};
class CloseIngameChatPanelSignal : public Signal<> {};
class OpenIngameChatPanelSignal : public Signal<> {};
class RoomSubscribeFailedSignal : public Signal<> {};
using signin::SignupFailedSignal;
class ContainerResizeHeightSignal : public Signal<float> {};
class ViewResizedForWebGLSignal : public Signal<framework::ViewRef> {};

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
class PlayNowSignal : public Signal<std::string> {};
class ShowChatResultMessageSignal : public Signal<ChatSendResult> {};

// Table screen and the game interface (shared by both contexts).
class ScoreboardUpdatedSignal : public Signal<> {};
class RequestCreateGameSignal : public Signal<std::string> {};
class DestroyCreateGameSignal : public Signal<> {};
class DailySeriesSignal : public Signal<SFSObjectPtr> {};
class CreateDoubleSignal : public Signal<int32_t, SFSObjectPtr> {};
class CreateVSSignal : public Signal<bool> {};
class CreateGameSignal : public Signal<std::string, SFSObjectPtr> {};
class DestroyGameSignal : public Signal<> {};
class InitGameSignal : public Signal<RoomPtr> {};
class ShowGameSettingsViewSignal : public Signal<> {};
class DestroyGameSettingsViewSignal : public Signal<> {};
class ScoreboardPrepareSignal : public Signal<> {};
class ScoreboardReadySignal : public Signal<> {};
class ScoreboardFailedSignal : public Signal<> {};
class PutInviteRequestDetailsSignal : public Signal<Rect, RoomPtr> {};
class StartGameSignal : public Signal<int32_t> {};
class GlobalChatMessageSignal : public Signal<SFSObjectPtr> {};
class GameStartingSignal : public Signal<> {};
class GameStartedSignal : public Signal<> {};
class PauseGameSignal : public Signal<bool> {};
class GameFinishedReadySignal : public Signal<> {};
class GameFinishedSignal : public Signal<SFSObjectPtr> {};
class GameIdleSignal : public Signal<> {};
class MobileProductListSignal : public Signal<SFSObjectPtr> {};
class GetMessageSignal : public Signal<SFSObjectPtr> {};
class SendGiftUserToUserSignal : public Signal<SFSObjectPtr> {};
class WhoLookSignal : public Signal<SFSObjectPtr> {};
class LevelChangedSignal : public Signal<SFSObjectPtr> {};
class WatchVieoCompletedSignal : public Signal<> {};
class FriendCandidatesSignal : public Signal<SFSObjectPtr> {};
class LastPlayedUsersSignal : public Signal<SFSObjectPtr> {};
class VSSignal : public Signal<int32_t, SFSObjectPtr> {};
class ExitRoomSignal : public Signal<> {};
class DoubleSignal : public Signal<SFSObjectPtr> {};
class PickGameTypeSignal : public Signal<int32_t> {};
class PutGameFinishedDetailsSignal : public Signal<Rect, SFSObjectPtr> {};
class IngameActiveSlotChangedSignal : public Signal<int32_t, IngamePlayerPosition> {};
class IngameAutoPlaySignal : public Signal<> {};
class IngameCleanAutoPlayCountSignal : public Signal<> {};
class UseTelvoraCodeSignal : public Signal<SFSObjectPtr> {};

}  // namespace kolvar::app
