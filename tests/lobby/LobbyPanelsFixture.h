/*
 * Runs the real panel mediators against doubles that a test fills and reads directly. SetUp binds
 * the views, the invitation signal and its command, and puts the shared rooms, friends and seat
 * objects behind the interfaces the mediators ask for. A test changes those objects, opens a
 * panel, presses its buttons and then looks at the recorded replies, invitations or sent requests.
 * The radio player and the next room's name and group live in static fields of SOManager, so
 * TearDown has to reset them between tests.
 */
#pragma once
// The lobby's smaller panels on a scene with the framework's wiring, over a recording connection
// whose client model the test fills, and a room service that keeps a block list by user name and
// records the invitation replies; the layouts are the build's, the clock is manual.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/SOManager.h"
#include "lobby/BestUsersViewMediator.h"
#include "lobby/InvitationReceivedCommand.h"
#include "lobby/InviteRequestViewMediator.h"
#include "lobby/InviteViewMediator.h"
#include "lobby/RadioViewMediator.h"
#include "lobby/UserNotificationViewMediator.h"
#include "platform/gameserver/Variable.h"
#include "platform/standins/RadioPlayer.h"
#include "table/IngameModel.h"
#include "tests/lobby/HomeFixture.h"
#include "tests/platform/gameserver/ServerRoom.h"

namespace kolvar::lobby::testing {

using gameserver::InvitationPtr;
using gameserver::RoomPtr;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::Variable;

// A room as the server describes it (the game flag only comes that way).
inline RoomPtr MakeRoom(std::int32_t id, const std::string& name, const std::string& group,
                        bool game) {
    // The game flag also picks the last argument: 2 for a game room, 200 for any other.
    return gameserver::testing::ServerRoom(id, name, group, game, game ? 2 : 200);
}

// Keeps the block list consistent by itself: a name is in it at most once, and users are compared
// by name, so a different User object with the same name counts as the same person. The current
// game and salon are plain fields that the test sets.
class InvitingRoomService : public RecordingRoomService {
public:
    struct Reply {
        std::string inviter;
        std::uint8_t reply;
    };
    RoomPtr CurrentGame() const override { return game; }
    bool CanInvite(const UserPtr& user) const override {
        // A null user cannot be invited, which also lets AddToInviteBlocked use this check as its
        // guard.
        return user && std::find(blocked.begin(), blocked.end(), user->Name()) == blocked.end();
    }
    void AddToInviteBlocked(const UserPtr& user) override {
        // Someone already blocked fails the check and is not added twice, and a null user is
        // dropped before the name is read.
        if (CanInvite(user)) blocked.push_back(user->Name());
    }
    void RemoveFromInviteBlocked(const UserPtr& user) override {
        if (user) std::erase(blocked, user->Name());
    }
    // Accepting lifts a block on the inviter even when block is true; another reply adds one if
    // block is set and otherwise leaves the list alone. If "u1" is blocked and its invitation is
    // accepted, "u1" leaves the list and the reply is recorded. A null invitation leaves no trace,
    // but a real one needs an inviter, whose name is recorded.
    void InviteReply(const InvitationPtr& invitation, std::uint8_t reply, bool block) override {
        if (!invitation) return;
        if (reply == gameserver::InvitationReply::kAccept)
            RemoveFromInviteBlocked(invitation->inviter);
        else if (block)
            AddToInviteBlocked(invitation->inviter);
        replies.push_back({invitation->inviter->Name(), reply});
    }
    void InviteToGame(const RoomPtr& table, const UserPtr& user) override {
        // Recorded as table name, space, user name, for example "M10 u1".
        invited.push_back(table->Name() + " " + user->Name());
    }
    std::vector<std::string> blocked;
    std::vector<Reply> replies;
    std::vector<std::string> invited;
};

// The friends as the profiles area would hand them over.
class Friends : public IFriendList {
public:
    // The vector is copied but its entries are shared, so changing a friend object later is seen
    // by earlier callers, while adding to the list is not.
    std::vector<SFSObjectPtr> GetFriends() const override { return list; }
    std::vector<SFSObjectPtr> list;
};

// Whether the own user watches and owns the table, as the table screen's model says.
class SeatModel : public table::IngameModel {
public:
    bool AmISpectator() const override { return spectator; }
    bool AmIOwner() const override { return owner; }
    // By default the user sits at the table and owns it; a test flips these before the panel asks.
    bool spectator = false, owner = true;
};

class LobbyPanelsFixture : public table::testing::ScreenFixture {
public:
    void SetUp() override {
        ScreenFixture::SetUp();
        RegisterLobbyComponents();
        // The player is in place before the context starts, so whatever the context creates finds
        // this one.
        framework::SOManager::Player = radio;
        framework::SOManager::PlayerIsAudioPlaying = false;
        StartContext(rooms, {[this](inject::CommandBinder& c, inject::InjectionBinder& i,
                                    inject::MediationBinder& m) {
                         using S = inject::Sharing;
                         i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
                         i.BindSingleton<table::PutInviteRequestDetailsSignal>(S::Shared);
                         i.BindSingleton<connection::SmartFoxInvitationSignal>(S::Shared);
                         // Dispatching the invitation signal runs the command, so a test can
                         // deliver an invitation the way the connection would.
                         c.Bind<connection::SmartFoxInvitationSignal, InvitationReceivedCommand>(
                             inject::BindingKind::Plain);
                         m.Bind<RadioView, RadioViewMediator>();
                         m.Bind<UserNotificationView, UserNotificationViewMediator>();
                         m.Bind<InviteRequestView, InviteRequestViewMediator>();
                         m.Bind<InviteMyFriendRequestView, InviteMyFriendRequestViewMediator>();
                         m.Bind<InviteView, InviteViewMediator>();
                         m.Bind<PlayWithBotsView, PlayWithBotsViewMediator>();
                         m.Bind<BestUsersView, BestUsersViewMediator>();
                         // The fixture's own objects are bound, not copies, so what a test later
                         // changes in them reaches the mediators.
                         i.BindValue<IFriendList>(friends, S::Shared);
                         i.BindValue<table::IIngameModel>(seat, S::Shared);
                     }});
    }
    void TearDown() override {
        // The base goes first, so the views are taken down while the player still exists; the
        // static fields are cleared afterwards, because they outlive the fixture.
        ScreenFixture::TearDown();
        framework::SOManager::Player.reset();
        framework::SOManager::PlayerIsAudioPlaying = false;
        framework::SOManager::nextRoomGroup.clear();
        framework::SOManager::nextRoomName.clear();
    }
    template <typename V>
    V* Open() {
        // One frame runs before the view is returned. A panel whose fields must be filled before
        // its first frame has to be made with views->Create instead.
        auto* view = views->Create<V>();
        loop.AdvanceFrames(1);
        return view;
    }
    // The extension requests sent so far, each with its parameters as text.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& r : smartFox->sent)
            if (const auto* e = std::get_if<gameserver::ExtensionRequest>(&r))
                out.push_back(e->command + " " + (e->params ? e->params->ToJson() : ""));
        return out;
    }
    // A reference to the client's own model, so rooms and users added through it are what the code
    // under test sees.
    gameserver::ClientModel& Model() { return smartFox->client->ModelForTests(); }

    // Held by their concrete types so that tests reach the recorded lists and switches, and shared
    // because the context holds them too.
    std::shared_ptr<InvitingRoomService> rooms = std::make_shared<InvitingRoomService>();
    std::shared_ptr<standins::LocalRadioPlayer> radio =
        std::make_shared<standins::LocalRadioPlayer>();
    std::shared_ptr<Friends> friends = std::make_shared<Friends>();
    std::shared_ptr<SeatModel> seat = std::make_shared<SeatModel>();
};

}  // namespace kolvar::lobby::testing
