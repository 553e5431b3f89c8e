// The local server's lobby answers as the connection meets them: salon choice for play now,
// table creation through a salon join, join refusals.

#include <gtest/gtest.h>

#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "tests/connection/ServerFixture.h"

namespace kolvar::connection::test {
namespace {

using server::Json;
using Cmd = SmartFoxExtensionCommands;

// Drives the lobby both with raw extension requests and through the room service, against five
// salons with different entry minimums and stakes. SetUp records every extension response in one
// list, which Await searches and then empties, so a test has to await its answers one at a time.
// Navigation takes its target from the static fields of ConnectionRegistry, which are filled in
// before RoomNavigation::Next() is called. Each test logs in as its first step.
struct ConnectionEndToEndLobby : ServerFixture {
    // The entry minimums lie on both sides of a new guest's 10,000 chips: 5000 is within reach,
    // 1000000 is not. mIndexNo runs opposite to indexNo, so choosing by one order gives a
    // different salon from choosing by the other.
    Json Scenario() const override {
        return Json::parse(R"({"salons": [
            {"name": "caylakvesk", "indexNo": 1, "mIndexNo": 4, "min_entery": 0, "bet_range": "100-1000"},
            {"name": "hanvesk", "indexNo": 2, "mIndexNo": 3, "min_entery": 5000, "bet_range": "1000-3000"},
            {"name": "beyvesk", "indexNo": 3, "mIndexNo": 2, "min_entery": 1000000, "bet_range": "50000-100000"},
            {"name": "seriSalon", "indexNo": 4, "mIndexNo": 1, "min_entery": 0, "bet_range": "100-100"},
            {"name": "duello6", "indexNo": 5, "mIndexNo": 0, "min_entery": 0, "bet_range": "500-500"}
        ]})");
    }
    std::vector<std::pair<std::string, SFSObjectPtr>> responses;
    void SetUp() override {
        ServerFixture::SetUp();
        Signal<SmartFoxExtensionResponseSignal>()->AddListener(
            [this](const std::string& cmd, const SFSObjectPtr& p, const EventPtr&) {
                responses.emplace_back(cmd, p);
            });
    }
    // Returns the latest recorded response to the command, including one that arrived before the
    // call, or null if the pump gives up, so callers check for null. Clearing the list keeps an
    // old answer from satisfying the next wait, but it also drops responses to other commands that
    // nobody has awaited yet.
    SFSObjectPtr Await(const std::string& cmd) {
        SFSObjectPtr found;
        PumpUntil([&] {
            for (auto& [c, p] : responses)
                if (c == cmd) found = p;
            return found != nullptr;
        });
        responses.clear();
        return found;
    }
    // With a null room the request goes to the zone's extension and not to a room's.
    void Extension(const char* cmd, SFSObjectPtr params) {
        service->Send(gameserver::ExtensionRequest{cmd, params, nullptr}, SmartFoxQueueType::NONE);
    }
};

TEST_F(ConnectionEndToEndLobby, PlayNowPicksTheSalonForTheGameType) {
    ConnectAndLogin();  // a new guest: 10,000 chips
    // Game type 5 leads to hanvesk, whose minimum of 5000 the guest can pay, and not to beyvesk at
    // 1000000. Types 6 and 100 both lead to duello6. The last case sends neither a pick nor the
    // home flag; it runs in the same session after 100 was picked, and still has to get seriSalon.
    struct Case {
        std::optional<int> gameType;
        bool home;
        std::string salon;
    } cases[] = {{5, true, "hanvesk"},
                 {6, true, "duello6"},
                 {100, true, "duello6"},
                 {std::nullopt, false, "seriSalon"}};
    for (const auto& c : cases) {
        if (c.gameType) {
            auto pick = gameserver::SFSObject::NewInstance();
            pick->PutInt("gt", *c.gameType);
            Extension(Cmd::PickGameType, pick);
            auto answer = Await(Cmd::PickGameType);
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer->GetInt("gt"), *c.gameType);
        }
        auto request = gameserver::SFSObject::NewInstance();
        // The flag is left out when it does not apply, not sent as false.
        if (c.home) request->PutBool("n", true);
        Extension(Cmd::PlayNowRequest, request);
        auto answer = Await(Cmd::PlayNowRequest);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->GetUtfString("rn"), c.salon) << c.gameType.value_or(0);
    }
}

TEST_F(ConnectionEndToEndLobby, ATableCreatedThroughASalonJoinIsLeftWithItsSalon) {
    ConnectAndLogin();
    // The salon's room object is passed to CreateGame below, and GetRoom gives null until the
    // client knows the room.
    ASSERT_TRUE(PumpUntil([&] { return rooms->GetRoom("caylakvesk") != nullptr; }));
    ASSERT_TRUE(rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "lobby")
        << "joined at login";
    auto settings = gameserver::SFSObject::NewInstance();
    settings->PutInt("point", 500);
    settings->PutInt("type", 1);
    settings->PutInt("timer", 15);
    settings->PutInt("gs", 101);
    settings->PutBool("isCanak", true);
    settings->PutInt("sc", 2);
    // The salon is named here because the guest still stands in the lobby. The one-argument form
    // used in the other tests is called from inside a salon.
    rooms->CreateGame(rooms->GetRoom("caylakvesk"), settings);
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    auto table = rooms->CurrentGame();
    EXPECT_EQ(table->GetVariable("settings")->GetSFSObjectValue()->GetInt("point"), 500);
    // This flag is not among the settings put above, so it was added on the way to the room
    // variable.
    EXPECT_EQ(table->GetVariable("settings")->GetSFSObjectValue()->GetBool("sa"), true);
    // The creator is seated in the first slot without asking for it.
    EXPECT_EQ(table->GetVariable("slot1")->GetSFSObjectValue()->GetUtfString("userName"),
              service->Me()->Name());
    EXPECT_EQ(ConnectionRegistry::joinedGroup, "caylakvesk");

    rooms->LeaveGame();
    // Joining the salon room left "lobby" (the join leaves the last joined room), so no room is
    // left.
    ASSERT_TRUE(PumpUntil([&] {
        return ConnectionRegistry::joinedGroup.empty() && rooms->CurrentRoom() == nullptr;
    })) << "the salon joined only for the table went with it; joined group '"
        << ConnectionRegistry::joinedGroup << "', current room "
        << (rooms->CurrentRoom() ? rooms->CurrentRoom()->Name() : "none") << ", table "
        << (rooms->CurrentGame() ? rooms->CurrentGame()->Name() : "none");
    EXPECT_EQ(rooms->JoinAndPlayInfo(), nullptr);
}

TEST_F(ConnectionEndToEndLobby, RefusedJoinsAndCreations) {
    ConnectAndLogin();
    std::vector<std::int16_t> errors;
    Signal<SmartFoxRoomJoinErrorSignal>()->AddListener(
        [&](std::int16_t code, const std::string&, const EventPtr&) { errors.push_back(code); });
    // No room of this name has been created, so the join must fail.
    rooms->JoinGame("T999", 1);
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], 22) << "unknown table";

    ConnectionRegistry::nextRoomGroup = "caylakvesk";
    RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    // Each row spoils one value of an acceptable set such as 500, 15, 101: a stake of 50 is below
    // the salon's 100-1000 and 9000 above it, and the other two rows change only the timer or gs.
    struct Case {
        int point, timer, gs;
    } refused[] = {{50, 15, 101}, {500, 7, 101}, {500, 15, 100}, {9000, 15, 101}};
    for (const auto& c : refused) {
        auto settings = gameserver::SFSObject::NewInstance();
        settings->PutInt("point", c.point);
        settings->PutInt("timer", c.timer);
        settings->PutInt("gs", c.gs);
        rooms->CreateGame(settings);
        // Waiting for the notice gives the check below its meaning: before the server has
        // answered, CurrentGame would be null anyway.
        auto notice = Await(Cmd::SystemMessage);
        ASSERT_NE(notice, nullptr) << c.point << " " << c.timer << " " << c.gs;
        EXPECT_EQ(rooms->CurrentGame(), nullptr);
    }
    rooms->PlayNow();
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    const std::string table = rooms->CurrentGame()->Name();
    // The list still holds the 22 from the unknown table. Left there, it would end the next wait
    // at once and be compared with 19.
    errors.clear();
    // Sent as a raw request for the very table the guest already sits at.
    Extension(Cmd::JoinRoom, [&] {
        auto p = gameserver::SFSObject::NewInstance();
        p->PutUtfString("roomId", table);
        p->PutBool("isSpectator", false);
        return p;
    }());
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], 19) << "already at a table";
}

TEST_F(ConnectionEndToEndLobby, NavigationFromATableInOneSalonToASeatInAnother) {
    ConnectAndLogin();
    ConnectionRegistry::nextRoomGroup = "caylakvesk";
    RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    rooms->PlayNow();
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    const std::string t1 = rooms->CurrentGame()->Name();
    ASSERT_EQ(ConnectionRegistry::joinedGameRoom, rooms->CurrentGame());
    // The target table is made directly on the server, in a salon the client has not entered, and
    // before the navigation that looks for it.
    server->Run([](server::Zone& zone) {
        server::RoomSpec spec;
        spec.name = "T7";
        spec.group = "seriSalon";
        spec.isGame = true;
        spec.maxUsers = 4;
        zone.CreateRoom(spec);
        return 0;
    });

    // All four listeners write to this one list, so the order between different kinds of event can
    // be checked. They are attached after the first table is joined, which keeps the way there out
    // of the list.
    std::vector<std::string> road;
    Signal<SmartFoxUserExitRoomSignal>()->AddListener(
        [&](const RoomPtr& room, const UserPtr& user, const EventPtr&) {
            // Other users' exits raise this signal too, so only the guest's own are noted.
            if (service->IsItMe(user)) road.push_back("left " + room->Name());
        });
    Signal<SmartFoxRoomGroupUnsubscribeSignal>()->AddListener(
        [&](const std::string& group, const EventPtr&) {
            road.push_back("unsubscribed " + group);
        });
    Signal<SmartFoxRoomGroupSubscribeSignal>()->AddListener(
        [&](const std::string& group, const std::vector<RoomPtr>&, const EventPtr&) {
            road.push_back("subscribed " + group);
        });
    Signal<SmartFoxRoomJoinSignal>()->AddListener(
        [&](const RoomPtr& room, const EventPtr&) { road.push_back("joined " + room->Name()); });

    // Group, table and seat must all be set before Next() is called. Earlier only the group was
    // set, and the guest stopped in the salon.
    ConnectionRegistry::nextRoomGroup = "seriSalon";
    ConnectionRegistry::nextRoomName = "T7";
    ConnectionRegistry::nextRoomSlot = 2;
    RoomNavigation::Next();
    ASSERT_TRUE(
        PumpUntil([&] { return rooms->CurrentGame() && rooms->CurrentGame()->Name() == "T7"; }));
    // The old side is closed from the inside out, table, group, then salon room, before anything
    // of the new salon is entered. The table comes last, after its group is subscribed and its
    // salon joined.
    EXPECT_EQ(road,
              (std::vector<std::string>{"left " + t1, "unsubscribed caylakvesk", "left caylakvesk",
                                        "subscribed seriSalon", "joined seriSalon", "joined T7"}));
    // The seat asked for was 2, so the guest's name must be in that slot's variable and not in the
    // first free one.
    const auto* seat = rooms->CurrentGame()->GetVariable("slot2");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->GetSFSObjectValue()->GetUtfString("userName"), service->Me()->Name());
    // The target has been used up, so a later Next() does not head for T7 again.
    EXPECT_TRUE(ConnectionRegistry::nextRoomName.empty());
}

TEST_F(ConnectionEndToEndLobby, PrivilegeChangesReachTheUserAsPushes) {
    ConnectAndLogin();
    const std::string me = service->Me()->Name();
    server->Run([&](server::Zone& zone) {
        // The user found by name is dereferenced directly, so the guest must be logged in by now.
        server::PushPrivilegeUpdate(zone, *zone.FindUserByName(me), 5);
        return 0;
    });
    // No request was sent: the push arrives through the same response signal as an answer, which
    // is why Await can catch it.
    auto push = Await(Cmd::SetUserPrivilegeLevel);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->GetUtfString("userId"), me);
    EXPECT_EQ(push->GetInt("privilegeId"), 5);
}

}  // namespace
}  // namespace kolvar::connection::test
