/*
 * Separates reading the user's location and salon list from asking for changes to them. The
 * requests return nothing, so a caller can't take the return of JoinRoom or CreateGame as proof
 * that the user has moved. Salon answers come back in through SetRooms, while a creation or
 * play-now that must wait for its salon is kept as the join-and-play record.
 */
#pragma once
// Where the signed-in user is on the server (joined rooms, current salon and table), the salon
// list, and every request about salons and tables.

#include <cstdint>
#include <string>
#include <vector>

#include "connection/JoinAndPlayVO.h"
#include "connection/RoomVO.h"
#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/User.h"

namespace kolvar::connection {

class IRoomService {
public:
    using RoomPtr = gameserver::RoomPtr;
    using UserPtr = gameserver::UserPtr;
    using SFSObjectPtr = gameserver::SFSObjectPtr;

    virtual ~IRoomService() = default;

    // Returns a reference to the service's own list, so copy it before making calls that could
    // change it during a loop.
    virtual const std::vector<RoomPtr>& JoinedRooms() const = 0;
    virtual RoomPtr CurrentRoom() const = 0;
    virtual RoomPtr CurrentGame() const = 0;
    // The vector is the caller's own, but its elements are shared pointers, so editing a RoomVO
    // through it affects other holders of that record.
    virtual std::vector<RoomVOPtr> Rooms() const = 0;
    virtual JoinAndPlayVOPtr JoinAndPlayInfo() const = 0;
    // Holds a single record: for play now, PlayNow is true and Settings null; for a table
    // creation, Settings carries the table's settings.
    virtual void SetJoinAndPlayInfo(JoinAndPlayVOPtr info) = 0;
    virtual bool IsJoined(const RoomPtr& room) const = 0;
    virtual void RequestRooms() = 0;
    // ParseRoomsCommand calls this for each matching answer, with an empty vector when the answer
    // has no data.
    virtual void SetRooms(const std::vector<RoomVOPtr>& rooms) = 0;
    virtual RoomVOPtr GetRoom(const std::string& name) const = 0;
    virtual void SubscribeRoom(const std::string& name) = 0;
    virtual void UnsubscribeRoom(const std::string& name) = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void LeaveRoom(const std::string& name) = 0;
    virtual void LeaveRoom(const RoomPtr& room) = 0;
    // The overloads differ only in how the salon is named, so a bare nullptr as first argument is
    // ambiguous; pass a typed pointer.
    virtual void CreateGame(const SFSObjectPtr& settings) = 0;
    virtual void CreateGame(const std::string& id, const SFSObjectPtr& settings) = 0;
    virtual void CreateGame(const RoomVOPtr& salon, const SFSObjectPtr& settings) = 0;
    virtual void CreateGame(const RoomPtr& room, const SFSObjectPtr& settings) = 0;
    virtual void JoinGame(const RoomPtr& room, std::int32_t slot) = 0;
    virtual void JoinGame(const std::string& id, std::int32_t slot) = 0;
    virtual void SpectatorToPlayer(std::int32_t slot) = 0;
    virtual void LeaveGame(const RoomPtr& room) = 0;
    virtual void LeaveGame(const std::string& id) = 0;
    virtual void LeaveGame() = 0;
    virtual void PlayNow() = 0;
    virtual void PlayNow(const std::string& id) = 0;
    virtual void PlayNow(const RoomVOPtr& salon, bool control) = 0;
    virtual void PlayNow(const RoomPtr& room) = 0;
    virtual bool CanInvite(const UserPtr& user) const = 0;
    virtual void AddToInviteBlocked(const UserPtr& user) = 0;
    virtual void RemoveFromInviteBlocked(const UserPtr& user) = 0;
    virtual void InviteToGame(const RoomPtr& game, const UserPtr& user) = 0;
    virtual void InviteReply(const gameserver::InvitationPtr& invitation, std::uint8_t reply,
                             bool block) = 0;
    virtual void PauseGame(bool status) = 0;
    virtual void PauseGame(bool status, const RoomPtr& game) = 0;
    virtual void StartGame() = 0;
    virtual void StartGame(const RoomPtr& game) = 0;
    virtual void KickUser(const UserPtr& user) = 0;
    virtual void KickUser(const std::string& id) = 0;
    virtual void VoteKick(const UserPtr& user, bool response) = 0;
    virtual void VoteKick(const std::string& id, bool response) = 0;
};

}  // namespace kolvar::connection
