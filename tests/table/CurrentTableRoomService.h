/*
 * Implements the whole IRoomService interface with a single live answer, the table that a test
 * puts into game. The other queries return empty or false values and the commands do nothing, so
 * code under test can call them without side effects.
 */
#pragma once
// A room service that only knows the current table, for tests of what reads it.

#include "connection/IRoomService.h"

namespace kolvar::table::testing {

using connection::JoinAndPlayVOPtr;
using connection::RoomVOPtr;

class CurrentTableRoomService : public connection::IRoomService {
public:
    // Assigned directly by the test. Left alone, it makes CurrentGame return an empty pointer, the
    // state of sitting at no table.
    RoomPtr game;

    RoomPtr CurrentGame() const override { return game; }
    // Returns a reference, so it needs a member to refer to. The list stays empty even when game
    // is set.
    const std::vector<RoomPtr>& JoinedRooms() const override { return joined_; }
    RoomPtr CurrentRoom() const override { return {}; }
    std::vector<RoomVOPtr> Rooms() const override { return {}; }
    JoinAndPlayVOPtr JoinAndPlayInfo() const override { return {}; }
    void SetJoinAndPlayInfo(JoinAndPlayVOPtr) override {}
    // The empty braces mean false, also for the room held in game.
    bool IsJoined(const RoomPtr&) const override { return {}; }
    void RequestRooms() override {}
    void SetRooms(const std::vector<RoomVOPtr>&) override {}
    RoomVOPtr GetRoom(const std::string&) const override { return {}; }
    void SubscribeRoom(const std::string&) override {}
    void UnsubscribeRoom(const std::string&) override {}
    void JoinRoom(const std::string&) override {}
    void LeaveRoom(const std::string&) override {}
    void LeaveRoom(const RoomPtr&) override {}
    void CreateGame(const SFSObjectPtr&) override {}
    void CreateGame(const std::string&, const SFSObjectPtr&) override {}
    void CreateGame(const RoomVOPtr&, const SFSObjectPtr&) override {}
    void CreateGame(const RoomPtr&, const SFSObjectPtr&) override {}
    void JoinGame(const RoomPtr&, std::int32_t) override {}
    void JoinGame(const std::string&, std::int32_t) override {}
    void SpectatorToPlayer(std::int32_t) override {}
    void LeaveGame(const RoomPtr&) override {}
    void LeaveGame(const std::string&) override {}
    // Does not clear game: after a leave, CurrentGame still returns the table until the test
    // changes it.
    void LeaveGame() override {}
    void PlayNow() override {}
    void PlayNow(const std::string&) override {}
    void PlayNow(const RoomVOPtr&, bool) override {}
    void PlayNow(const RoomPtr&) override {}
    bool CanInvite(const UserPtr&) const override { return {}; }
    void AddToInviteBlocked(const UserPtr&) override {}
    void RemoveFromInviteBlocked(const UserPtr&) override {}
    void InviteToGame(const RoomPtr&, const UserPtr&) override {}
    void PauseGame(bool) override {}
    void PauseGame(bool, const RoomPtr&) override {}
    void StartGame() override {}
    void StartGame(const RoomPtr&) override {}
    void KickUser(const UserPtr&) override {}
    void KickUser(const std::string&) override {}
    void VoteKick(const UserPtr&, bool) override {}
    void VoteKick(const std::string&, bool) override {}
    void InviteReply(const gameserver::InvitationPtr&, std::uint8_t, bool) override {}

private:
    // Exists just to back the reference from JoinedRooms; nothing fills it.
    std::vector<RoomPtr> joined_;
};

}  // namespace kolvar::table::testing
