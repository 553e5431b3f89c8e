/*
 * Holds the player's room state and offers the actions on it. Signals received from the server
 * change the joined rooms, SetRooms fills the salon list, and the action methods only send
 * requests, so a getter called right after an action still shows the old state. Inject has to run
 * before PostConstruct, which attaches the listeners.
 */
#pragma once
// The one implementation of IRoomService.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/base/Handle.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

// Has to be owned by a shared_ptr, because PostConstruct registers it through shared_from_this().
class RoomService : public IRoomService,
                    public std::enable_shared_from_this<RoomService>,
                    public virtual base::Trackable {
public:
    void Inject(inject::Injector& in);
    void PostConstruct();

    // A reference to the live list, in order of joining: a join or exit signal changes it, so copy
    // it before a loop that may trigger one.
    const std::vector<RoomPtr>& JoinedRooms() const override { return joinedRooms_; }
    RoomPtr CurrentRoom() const override;
    RoomPtr CurrentGame() const override;
    // The vector is a copy but the records are shared, so later updates by SetRooms show through
    // it.
    std::vector<RoomVOPtr> Rooms() const override { return rooms_; }
    JoinAndPlayVOPtr JoinAndPlayInfo() const override { return joinAndPlayInfo_; }
    // Passing null drops the pending wish.
    void SetJoinAndPlayInfo(JoinAndPlayVOPtr info) override { joinAndPlayInfo_ = std::move(info); }
    // False for null; otherwise decided by room id.
    bool IsJoined(const RoomPtr& room) const override;
    void RequestRooms() override;
    void SetRooms(const std::vector<RoomVOPtr>& rooms) override;
    RoomVOPtr GetRoom(const std::string& name) const override;
    void SubscribeRoom(const std::string& name) override;
    void UnsubscribeRoom(const std::string& name) override;
    void JoinRoom(const std::string& name) override;
    void LeaveRoom(const std::string& name) override;
    void LeaveRoom(const RoomPtr& room) override;
    // Of the four overloads this one sends the request; the others lead here or first subscribe to
    // the salon.
    void CreateGame(const SFSObjectPtr& settings) override;
    void CreateGame(const std::string& id, const SFSObjectPtr& settings) override;
    void CreateGame(const RoomVOPtr& salon, const SFSObjectPtr& settings) override;
    void CreateGame(const RoomPtr& room, const SFSObjectPtr& settings) override;
    void JoinGame(const RoomPtr& room, std::int32_t slot) override;
    // The slot picks the role: above 0 a seat, otherwise a spectator.
    void JoinGame(const std::string& id, std::int32_t slot) override;
    void SpectatorToPlayer(std::int32_t slot) override;
    void LeaveGame(const RoomPtr& room) override;
    void LeaveGame(const std::string& id) override;
    void LeaveGame() override;
    void PlayNow() override;
    void PlayNow(const std::string& id) override;
    void PlayNow(const RoomVOPtr& salon, bool control) override;
    void PlayNow(const RoomPtr& room) override;
    bool CanInvite(const UserPtr& user) const override;
    void AddToInviteBlocked(const UserPtr& user) override;
    void RemoveFromInviteBlocked(const UserPtr& user) override;
    void InviteToGame(const RoomPtr& game, const UserPtr& user) override;
    void InviteReply(const gameserver::InvitationPtr& invitation, std::uint8_t reply,
                     bool block) override;
    void PauseGame(bool status) override;
    void PauseGame(bool status, const RoomPtr& game) override;
    void StartGame() override;
    void StartGame(const RoomPtr& game) override;
    void KickUser(const UserPtr& user) override;
    void KickUser(const std::string& id) override;
    void VoteKick(const UserPtr& user, bool response) override;
    void VoteKick(const std::string& id, bool response) override;

    // These pointers are filled by Inject and may stay null, so code using them tests first.
    std::shared_ptr<ISmartFoxService> SmartFoxService;
    std::shared_ptr<SmartFoxExtensionResponseSignal> SmartFoxExtensionResponse;
    std::shared_ptr<SmartFoxRoomsUpdatedSignal> SmartFoxRoomsUpdated;
    std::shared_ptr<SmartFoxJoinRoomStartedSignal> SmartFoxJoinRoomStarted;
    std::shared_ptr<SmartFoxRoomJoinSignal> SmartFoxRoomJoin;
    std::shared_ptr<SmartFoxUserEnterRoomSignal> SmartFoxUserEnterRoom;
    std::shared_ptr<SmartFoxRoomGroupSubscribeSignal> SmartFoxRoomGroupSubscribe;
    std::shared_ptr<SmartFoxUserExitRoomSignal> SmartFoxUserExitRoom;
    std::shared_ptr<SmartFoxRoomRemoveSignal> SmartFoxRoomRemove;
    std::shared_ptr<SmartFoxRoomGroupUnsubscribeSignal> SmartFoxRoomGroupUnsubscribe;
    std::shared_ptr<SmartFoxConnectionLostSignal> SmartFoxConnectionLost;

private:
    void Add(const RoomPtr& room);
    void Remove(const RoomPtr& room);
    // Without a room the request names none; pausing and starting pass the table.
    void SendExtension(const char* command, SFSObjectPtr params, RoomPtr room = nullptr);
    void SendRequest(gameserver::Request request);
    // A subscription made to join the salon (and then play or open a table) is watched as a join.
    void SubscribeForJoin(const std::string& name);
    gameserver::GameServerClient* Client() const;
    void OnExtensionResponse(const std::string& command, const SFSObjectPtr& params);

    // Oldest join first, with no null entries, since Add refuses them.
    std::vector<RoomPtr> joinedRooms_;
    // At most one wish waits at a time; a newer one overwrites it, and a lost connection clears
    // it.
    JoinAndPlayVOPtr joinAndPlayInfo_;
    // Finds salons by name, while rooms_ keeps the same objects sorted; both must be changed
    // together.
    std::map<std::string, RoomVOPtr> roomsMap_;
    std::vector<RoomVOPtr> rooms_;
    // User names, each at most once.
    std::vector<std::string> inviteBlockedUsers_;
};

}  // namespace kolvar::connection
