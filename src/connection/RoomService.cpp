/*
 * Translates room, table and invitation actions into server requests and keeps track of the rooms
 * the player is in. Requests do not change joinedRooms_; the listeners set up in PostConstruct do
 * that when the server reports a join, an exit or a removal. Playing or opening a table in a salon
 * not yet joined is stored in joinAndPlayInfo_ and begins with a subscription. Answers about a
 * left room drive RoomNavigation onward.
 */
#include "connection/RoomService.h"

#include <algorithm>

#include "connection/ConnectionRegistry.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

using gameserver::SFSObject;
using Cmd = SmartFoxExtensionCommands;

namespace {
constexpr const char* kLobby = "lobby";
}

void RoomService::Inject(inject::Injector& in) {
    SmartFoxService = in.Get<ISmartFoxService>();
    SmartFoxExtensionResponse = in.Get<SmartFoxExtensionResponseSignal>();
    SmartFoxRoomsUpdated = in.Get<SmartFoxRoomsUpdatedSignal>();
    SmartFoxJoinRoomStarted = in.Get<SmartFoxJoinRoomStartedSignal>();
    SmartFoxRoomJoin = in.Get<SmartFoxRoomJoinSignal>();
    SmartFoxUserEnterRoom = in.Get<SmartFoxUserEnterRoomSignal>();
    SmartFoxRoomGroupSubscribe = in.Get<SmartFoxRoomGroupSubscribeSignal>();
    SmartFoxUserExitRoom = in.Get<SmartFoxUserExitRoomSignal>();
    SmartFoxRoomRemove = in.Get<SmartFoxRoomRemoveSignal>();
    SmartFoxRoomGroupUnsubscribe = in.Get<SmartFoxRoomGroupUnsubscribeSignal>();
    SmartFoxConnectionLost = in.Get<SmartFoxConnectionLostSignal>();
}

// Needs Inject first: a signal that is still null gets no listener, and its events would then
// never reach joinedRooms_. A shared_ptr must already own the service, since shared_from_this()
// throws otherwise.
void RoomService::PostConstruct() {
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    if (SmartFoxRoomJoin)
        SmartFoxRoomJoin->AddListener(self,
                                      [this](const RoomPtr& room, const EventPtr&) { Add(room); });
    // The signal reports other players too; only the player's own entry makes the room a joined
    // one. The exit listener below filters the same way.
    if (SmartFoxUserEnterRoom)
        SmartFoxUserEnterRoom->AddListener(
            self, [this](const RoomPtr& room, const UserPtr& user, const EventPtr&) {
                if (SmartFoxService && SmartFoxService->IsItMe(user)) Add(room);
            });
    // A salon room bears the name of its group, so subscribing to the group counts as being in
    // that room, provided the client knows it.
    if (SmartFoxRoomGroupSubscribe)
        SmartFoxRoomGroupSubscribe->AddListener(
            self, [this](const std::string& group, const std::vector<RoomPtr>&, const EventPtr&) {
                if (auto* client = Client())
                    if (auto room = client->GetRoomByName(group)) Add(room);
            });
    if (SmartFoxUserExitRoom)
        SmartFoxUserExitRoom->AddListener(
            self, [this](const RoomPtr& room, const UserPtr& user, const EventPtr&) {
                if (SmartFoxService && SmartFoxService->IsItMe(user)) Remove(room);
            });
    if (SmartFoxRoomRemove)
        SmartFoxRoomRemove->AddListener(
            self, [this](const RoomPtr& room, const EventPtr&) { Remove(room); });
    // The event carries only the group's name, so the room is matched by name; this undoes what
    // the subscribe listener added.
    if (SmartFoxRoomGroupUnsubscribe)
        SmartFoxRoomGroupUnsubscribe->AddListener(
            self, [this](const std::string& group, const EventPtr&) {
                auto it = std::find_if(joinedRooms_.begin(), joinedRooms_.end(),
                                       [&](const RoomPtr& r) { return r && r->Name() == group; });
                if (it != joinedRooms_.end()) joinedRooms_.erase(it);
            });
    // Nothing joined or pending outlives the connection, and the salon list has to be set again.
    // The invitation block list is kept.
    if (SmartFoxConnectionLost)
        SmartFoxConnectionLost->AddListener(self, [this](const std::string&, const EventPtr&) {
            joinedRooms_.clear();
            joinAndPlayInfo_.reset();
            roomsMap_.clear();
            rooms_.clear();
        });
    if (SmartFoxExtensionResponse)
        SmartFoxExtensionResponse->AddListener(
            self, [this](const std::string& command, const SFSObjectPtr& params, const EventPtr&) {
                OnExtensionResponse(command, params);
            });
    // Users of this reference lock it before use, as RoomNavigation does; the one given to
    // SOManager below is unowned.
    ConnectionRegistry::RoomService = std::static_pointer_cast<IRoomService>(shared_from_this());
    framework::SOManager::RoomService =
        ConnectionRegistry::Unowned(static_cast<IRoomService*>(this));
}

// Null when there is no service or it holds no client, so callers test the result before each use.
gameserver::GameServerClient* RoomService::Client() const {
    return SmartFoxService ? SmartFoxService->ClientPtr().get() : nullptr;
}

// A join can be reported by the join, enter and subscribe signals alike, so a room already listed
// is not added again. New rooms go to the end, which CurrentRoom and CurrentGame rely on.
void RoomService::Add(const RoomPtr& room) {
    if (!room) return;
    if (std::find(joinedRooms_.begin(), joinedRooms_.end(), room) == joinedRooms_.end())
        joinedRooms_.push_back(room);
}

void RoomService::Remove(const RoomPtr& room) {
    if (!room) return;
    std::erase(joinedRooms_, room);
}

// Searches from the newest join back. With lobby, salon and table joined in that order, this
// returns the salon and CurrentGame the table.
RoomService::RoomPtr RoomService::CurrentRoom() const {
    for (auto it = joinedRooms_.rbegin(); it != joinedRooms_.rend(); ++it)
        if (*it && !(*it)->IsGame()) return *it;
    return nullptr;
}

RoomService::RoomPtr RoomService::CurrentGame() const {
    for (auto it = joinedRooms_.rbegin(); it != joinedRooms_.rend(); ++it)
        if (*it && (*it)->IsGame()) return *it;
    return nullptr;
}

// Compares ids, not pointers, so a different object for the same room also counts as joined.
bool RoomService::IsJoined(const RoomPtr& room) const {
    if (!room) return false;
    return std::any_of(joinedRooms_.begin(), joinedRooms_.end(),
                       [&](const RoomPtr& r) { return r && r->Id() == room->Id(); });
}

// Without a service the request is dropped silently; no caller is told.
void RoomService::SendRequest(gameserver::Request request) {
    if (SmartFoxService) SmartFoxService->Send(std::move(request), SmartFoxQueueType::NONE);
}

// Null params are replaced by an empty object. A null room leaves the request without a target
// room.
void RoomService::SendExtension(const char* command, SFSObjectPtr params, RoomPtr room) {
    SendRequest(gameserver::ExtensionRequest{
        command, params ? std::move(params) : SFSObject::NewInstance(), std::move(room)});
}

void RoomService::RequestRooms() {
    SendExtension(Cmd::GroupList, SFSObject::NewInstance());
}

// Merges by name rather than replacing the list. A known salon is updated in its existing object,
// so pointers handed out earlier show the new values; salons absent from the new list stay. Null
// records are skipped.
void RoomService::SetRooms(const std::vector<RoomVOPtr>& rooms) {
    for (const auto& record : rooms) {
        if (!record) continue;
        auto it = roomsMap_.find(record->Name);
        if (it == roomsMap_.end()) {
            // The map and the list share this one object, so an update through the map also shows
            // in rooms_.
            roomsMap_[record->Name] = record;
            rooms_.push_back(record);
            continue;
        }
        RoomVO& stored = *it->second;
        stored.Index = record->Index;
        stored.MobileIndex = record->MobileIndex;
        stored.MinEntry = record->MinEntry;
        stored.Title = record->Title;
        stored.BetRange = record->BetRange;
        stored.UserCount = record->UserCount;
        stored.MaxUserCount = record->MaxUserCount;
    }
    // Stable, so salons that compare equal keep their previous order from one update to the next.
    std::stable_sort(rooms_.begin(), rooms_.end(),
                     [](const RoomVOPtr& a, const RoomVOPtr& b) { return a->CompareTo(*b); });
    // Listeners get a copy of the list, which a further SetRooms made while they run cannot alter.
    if (SmartFoxRoomsUpdated) SmartFoxRoomsUpdated->Dispatch(std::vector<RoomVOPtr>(rooms_));
}

RoomVOPtr RoomService::GetRoom(const std::string& name) const {
    auto it = roomsMap_.find(name);
    return it == roomsMap_.end() ? nullptr : it->second;
}

void RoomService::SubscribeRoom(const std::string& name) {
    SendRequest(gameserver::SubscribeRoomGroupRequest{name});
}
void RoomService::SubscribeForJoin(const std::string& name) {
    // The subscription is the first step to a join: watched like one.
    if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(name);
    SubscribeRoom(name);
}
void RoomService::UnsubscribeRoom(const std::string& name) {
    SendRequest(gameserver::UnsubscribeRoomGroupRequest{name});
}

void RoomService::JoinRoom(const std::string& name) {
    if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(name);
    SendRequest(gameserver::JoinRoomRequest{name});
}

// Looks in three places, each only if the one before found nothing: the client's rooms by name,
// the client's joined rooms, then joinedRooms_. If none has it, the overload below receives null
// and sends nothing.
void RoomService::LeaveRoom(const std::string& name) {
    RoomPtr room;
    if (auto* client = Client()) {
        room = client->GetRoomByName(name);
        if (!room)
            for (const auto& r : client->GetJoinedRooms())
                if (r && r->Name() == name) room = r;
    }
    if (!room)
        for (const auto& r : joinedRooms_)
            if (r && r->Name() == name) room = r;
    LeaveRoom(room);
}

// Refuses tables, which go through LeaveGame; that one in turn refuses rooms that are not tables.
// The room stays in joinedRooms_ until the server reports the exit.
void RoomService::LeaveRoom(const RoomPtr& room) {
    if (!room || room->IsGame()) return;
    SendRequest(gameserver::LeaveRoomRequest{room});
}

// Works only from inside a salon: with no current room, or in the lobby, nothing is sent.
void RoomService::CreateGame(const SFSObjectPtr& settings) {
    auto current = CurrentRoom();
    if (!current || current->Name() == kLobby) return;
    // Answered by the new table's join: the join watchdog frees the screen if nothing comes.
    if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(current->Name());
    SendExtension(Cmd::CreateGameRoom, settings);
}

void RoomService::CreateGame(const std::string& id, const SFSObjectPtr& settings) {
    if (auto salon = GetRoom(id)) CreateGame(salon, settings);
}

// In a joined salon the table is requested directly. Otherwise the wish is stored with its
// settings and the salon is subscribed first.
void RoomService::CreateGame(const RoomVOPtr& salon, const SFSObjectPtr& settings) {
    if (!salon) return;
    auto* client = Client();
    auto room = client ? client->GetRoomByName(salon->Name) : nullptr;
    if (room && IsJoined(room)) {
        CreateGame(settings);
        return;
    }
    // Stored before the request goes out, so that it is in place when the answer arrives. It
    // replaces any earlier pending wish. The last value is false for opening a table and true for
    // PlayNow.
    joinAndPlayInfo_ = std::make_shared<JoinAndPlayVO>(JoinAndPlayVO{salon->Name, settings, false});
    SubscribeForJoin(salon->Name);
}

// Unlike the RoomVO overload, this one also rejects null settings.
void RoomService::CreateGame(const RoomPtr& room, const SFSObjectPtr& settings) {
    if (!room || !settings) return;
    if (IsJoined(room)) {
        CreateGame(settings);
        return;
    }
    joinAndPlayInfo_ =
        std::make_shared<JoinAndPlayVO>(JoinAndPlayVO{room->Name(), settings, false});
    SubscribeForJoin(room->Name());
}

void RoomService::JoinGame(const RoomPtr& room, std::int32_t slot) {
    if (!room || !room->IsGame()) return;
    JoinGame(room->Name(), slot);
}

// Ignored while at a table, so that one must be left first. Slot 3 sends isSpectator false and
// slotId 3; slot 0 or below sends isSpectator true and no slotId.
void RoomService::JoinGame(const std::string& id, std::int32_t slot) {
    if (CurrentGame()) return;
    auto params = SFSObject::NewInstance();
    params->PutUtfString("roomId", id);
    params->PutBool("isSpectator", slot <= 0);
    if (slot > 0) params->PutInt("slotId", slot);
    if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(id);
    SendExtension(Cmd::JoinRoom, params);
}

void RoomService::SpectatorToPlayer(std::int32_t slot) {
    auto params = SFSObject::NewInstance();
    params->PutInt("slotId", slot);
    SendExtension(Cmd::SpectatorToPlayer, params);
}

void RoomService::LeaveGame(const RoomPtr& room) {
    if (!room || !room->IsGame()) return;
    SendRequest(gameserver::LeaveRoomRequest{room});
}

void RoomService::LeaveGame(const std::string& id) {
    auto* client = Client();
    if (auto room = client ? client->GetRoomByName(id) : nullptr) LeaveGame(room);
}

void RoomService::LeaveGame() {
    if (auto game = CurrentGame()) LeaveGame(game);
}

// No room is known before the server picks one, so the start of the join is announced under the
// command's name.
void RoomService::PlayNow() {
    if (CurrentGame()) return;
    if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(Cmd::PlayNow);
    SendExtension(Cmd::PlayNow, SFSObject::NewInstance());
}

void RoomService::PlayNow(const std::string& id) {
    if (auto salon = GetRoom(id)) PlayNow(salon, true);
}

// control matters only for NAME_SERI_SALON: true asks the server through PlayNowRequest, false
// treats it like any other salon, playing at once if joined and subscribing first if not.
void RoomService::PlayNow(const RoomVOPtr& salon, bool control) {
    if (!salon) return;
    if (salon->Name == RoomVO::NAME_SERI_SALON && control) {
        // Answered by the quick-play salon's name, then its join: watched like a join.
        if (SmartFoxJoinRoomStarted) SmartFoxJoinRoomStarted->Dispatch(salon->Name);
        SendExtension(Cmd::PlayNowRequest, SFSObject::NewInstance());
        return;
    }
    auto* client = Client();
    auto room = client ? client->GetRoomByName(salon->Name) : nullptr;
    if (room && IsJoined(room)) {
        PlayNow();
        return;
    }
    // There are no settings to keep for quick play; the final true tells this wish from one to
    // open a table.
    joinAndPlayInfo_ = std::make_shared<JoinAndPlayVO>(JoinAndPlayVO{salon->Name, nullptr, true});
    SubscribeForJoin(salon->Name);
}

void RoomService::PlayNow(const RoomPtr& room) {
    if (!room) return;
    if (IsJoined(room)) {
        PlayNow();
        return;
    }
    joinAndPlayInfo_ = std::make_shared<JoinAndPlayVO>(JoinAndPlayVO{room->Name(), nullptr, true});
    SubscribeForJoin(room->Name());
}

// Blocks go by name, so they still hold when the same user appears as a new object. A null user
// cannot be invited.
bool RoomService::CanInvite(const UserPtr& user) const {
    if (!user) return false;
    return std::find(inviteBlockedUsers_.begin(), inviteBlockedUsers_.end(), user->Name()) ==
           inviteBlockedUsers_.end();
}

// The CanInvite test keeps each name in the list once.
void RoomService::AddToInviteBlocked(const UserPtr& user) {
    if (user && CanInvite(user)) inviteBlockedUsers_.push_back(user->Name());
}

void RoomService::RemoveFromInviteBlocked(const UserPtr& user) {
    if (user) std::erase(inviteBlockedUsers_, user->Name());
}

// The table's name travels with the invitation, and InviteReply sends it back from there.
void RoomService::InviteToGame(const RoomPtr& game, const UserPtr& user) {
    if (!game || !user) return;
    auto params = SFSObject::NewInstance();
    params->PutUtfString("roomName", game->Name());
    SendRequest(gameserver::InviteUsersRequest{{user}, 10, params});
}

// Accepting lifts an existing block, even when block is true; block takes effect only with another
// reply.
void RoomService::InviteReply(const gameserver::InvitationPtr& invitation, std::uint8_t reply,
                              bool block) {
    if (!invitation) return;
    if (reply == gameserver::InvitationReply::kAccept)
        RemoveFromInviteBlocked(invitation->inviter);
    else if (block)
        AddToInviteBlocked(invitation->inviter);
    // An invitation without params is answered with an empty room name.
    auto params = SFSObject::NewInstance();
    params->PutUtfString("roomName",
                         invitation->params ? invitation->params->GetUtfString("roomName") : "");
    SendRequest(gameserver::InvitationReplyRequest{invitation, reply, params});
}

void RoomService::PauseGame(bool status) {
    if (auto game = CurrentGame()) PauseGame(status, game);
}

void RoomService::PauseGame(bool status, const RoomPtr& game) {
    if (!game) return;
    auto params = SFSObject::NewInstance();
    params->PutBool("isPause", status);
    SendExtension(Cmd::GamePauseOrPlay, params, game);
}

void RoomService::StartGame() {
    if (auto game = CurrentGame()) StartGame(game);
}

// The server wants the seat number, so the player's own seat is searched in the room variables
// "slot1" up to the table's user limit. If "slot3" holds the player's name, slotId 3 is sent. A
// player without a seat, such as a spectator, sends nothing.
void RoomService::StartGame(const RoomPtr& game) {
    if (!game || !SmartFoxService || !SmartFoxService->Me()) return;
    const std::string& me = SmartFoxService->Me()->Name();
    for (std::int32_t seat = 1; seat <= game->MaxUsers(); ++seat) {
        const auto* variable = game->GetVariable("slot" + std::to_string(seat));
        auto object = variable ? variable->GetSFSObjectValue() : nullptr;
        if (!object || object->GetUtfString("userName") != me) continue;
        auto params = SFSObject::NewInstance();
        params->PutInt("slotId", seat);
        SendExtension(Cmd::StartGame, params, game);
        return;
    }
}

void RoomService::KickUser(const UserPtr& user) {
    if (user) KickUser(user->Name());
}

void RoomService::KickUser(const std::string& id) {
    auto params = SFSObject::NewInstance();
    params->PutUtfString("userName", id);
    SendExtension(Cmd::KickUserFromGame, params);
}

void RoomService::VoteKick(const UserPtr& user, bool response) {
    if (user) VoteKick(user->Name(), response);
}

// Sends the command named KickUser, while the method KickUser sends KickUserFromGame; do not match
// them by name.
void RoomService::VoteKick(const std::string& id, bool response) {
    auto params = SFSObject::NewInstance();
    params->PutBool("response", response);
    params->PutUtfString("userName", id);
    SendExtension(Cmd::KickUser, params);
}

// Acts only on LeavedRoomInfo: "ig" tells whether a table was left and "rn" names the room.
// Leaving the lobby does not move navigation on, and neither does a table with "SSA" in its name.
void RoomService::OnExtensionResponse(const std::string& command, const SFSObjectPtr& params) {
    if (command != Cmd::LeavedRoomInfo || !params) return;
    const bool isGame = params->GetBool("ig");
    const std::string name = params->GetUtfString("rn");
    if (isGame) {
        // Must come before Next(), which would otherwise see the table as still joined and ask to
        // leave it again.
        ConnectionRegistry::joinedGameRoom.reset();
        if (name.find("SSA") == std::string::npos) RoomNavigation::Next();
    } else if (name != kLobby) {
        RoomNavigation::Next();
    }
}

}  // namespace kolvar::connection
