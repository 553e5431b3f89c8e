// A signed-in client plays now from the home screen (a stand-in of it here) and reaches a table
// join with the table's variables, every step driven by the server's answers.

#include <gtest/gtest.h>

#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "tests/connection/ServerFixture.h"

namespace kolvar::connection::test {
namespace {

using server::Json;

// The home screen as far as play now needs it: play now in the joined salon.
class StandInHome : public IHomeScreenNavigation {
public:
    explicit StandInHome(std::shared_ptr<IRoomService> rooms) : rooms_(std::move(rooms)) {}
    // Plays now in whatever room the service holds as current, so the salon must already be joined
    // when this runs. The counter lets the test check that one request leads to exactly one call.
    void PlayNowOnRoom() override {
        ++playNowCalls;
        rooms_->PlayNow(rooms_->CurrentRoom());
    }
    void DestroyFortuneWheel() override {}
    int playNowCalls = 0;

private:
    std::shared_ptr<IRoomService> rooms_;
};

struct ConnectionEndToEndPlayNow : ServerFixture {
    // The two salons are numbered in opposite directions by indexNo and mIndexNo. The test expects
    // caylakvesk first, which agrees with indexNo (1 before 2) and with the order written here,
    // but not with mIndexNo.
    Json Scenario() const override {
        return Json::parse(R"({"salons": [
            {"name": "caylakvesk", "indexNo": 1, "mIndexNo": 2, "min_entery": 0, "title": "Çaylak", "bet_range": "100-1000"},
            {"name": "beyvesk", "indexNo": 2, "mIndexNo": 1, "min_entery": 1000000, "title": "Bey", "bet_range": "50000-100000"}
        ]})");
    }
};

TEST_F(ConnectionEndToEndPlayNow, FromTheHomeScreenToASeatAtATable) {
    ConnectAndLogin();
    // The 2 salons of Scenario() and the lobby entry make 3.
    ASSERT_TRUE(PumpUntil([&] { return rooms->Rooms().size() == 3; }))
        << "the salon list after login, with \"lobby\"";
    EXPECT_EQ(rooms->Rooms()[0]->Name, "caylakvesk");
    ASSERT_NE(rooms->GetRoom("lobby"), nullptr);
    EXPECT_EQ(rooms->GetRoom("lobby")->UserCount, 1) << "everybody online";

    StandInHome home(rooms);
    ConnectionRegistry::HomeScreen.Set(&home);
    // The lobby's play-now answer (the response sequence's row) targets the salon and steps.
    RoomPtr joinedTable;
    // The flow passes through the salon before it reaches a table, so rooms that are not games are
    // ignored; otherwise joining the salon could end the wait below too early.
    Signal<SmartFoxRoomJoinSignal>()->AddListener([&](const RoomPtr& room, const EventPtr&) {
        if (room && room->IsGame()) joinedTable = room;
    });

    // Set before the request goes out. Once the table is joined the checks expect it to be false
    // again.
    ConnectionRegistry::homePlayNow = true;
    auto params = gameserver::SFSObject::NewInstance();
    params->PutBool("n", true);
    // Sent through the service and not through rooms->PlayNow, so that the server's answer has to
    // drive the salon join, the home screen call and the table join.
    service->Send(
        gameserver::ExtensionRequest{SmartFoxExtensionCommands::PlayNowRequest, params, nullptr},
        SmartFoxQueueType::NONE);

    ASSERT_TRUE(PumpUntil([&] { return joinedTable != nullptr; }));
    EXPECT_EQ(home.playNowCalls, 1);
    EXPECT_FALSE(ConnectionRegistry::homePlayNow);
    EXPECT_EQ(ConnectionRegistry::joinedGroup, "caylakvesk");
    // The salon stays the current room while the table is the current game: the two are tracked
    // separately.
    ASSERT_NE(rooms->CurrentRoom(), nullptr);
    EXPECT_EQ(rooms->CurrentRoom()->Name(), "caylakvesk");
    EXPECT_EQ(rooms->CurrentGame(), joinedTable);
    EXPECT_EQ(ConnectionRegistry::joinedGameRoom, joinedTable);

    const auto* settings = joinedTable->GetVariable("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSFSObjectValue()->GetInt("point"), 100) << "the salon's lowest stake";
    const auto* seat = joinedTable->GetVariable("slot1");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->GetSFSObjectValue()->GetUtfString("userName"), service->Me()->Name());
    EXPECT_EQ(joinedTable->GetVariable("rosi")->GetIntValue(), 1);
    EXPECT_EQ(joinedTable->GetVariable("GameState")->GetIntValue(),
              static_cast<int>(SmartFoxExtensionCommands::SmartFoxGameState::NotStarted));
    // The mirrored name may arrive after the join itself, so it is waited for and not checked at
    // once.
    ASSERT_TRUE(PumpUntil([&] {
        return UserHelper::RoomName(service->Me()) == joinedTable->Name();
    })) << "the user's table name mirrored from the server";
    // The registry was given the address of a local object, so it is cleared before home goes out
    // of scope.
    ConnectionRegistry::HomeScreen.Clear(&home);
}

TEST_F(ConnectionEndToEndPlayNow, LeavingTheTableSendsLeftRoomInfoAndFreesTheSeat) {
    ConnectAndLogin();
    // Next() takes no argument; the target salon is named through this field, which therefore has
    // to be set first.
    ConnectionRegistry::nextRoomGroup = "caylakvesk";
    RoomNavigation::Next();  // subscribes; the salon room is joined on confirmation
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    rooms->PlayNow();
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    const std::string table = rooms->CurrentGame()->Name();
    rooms->LeaveGame();
    // Leaving has to clear both records of the table, the service's current game and the
    // registry's joinedGameRoom.
    ASSERT_TRUE(PumpUntil([&] {
        return rooms->CurrentGame() == nullptr && ConnectionRegistry::joinedGameRoom == nullptr;
    }));
    // A missing name becomes "x" and so counts as not empty: the wait ends only when the name is
    // present and blank.
    EXPECT_TRUE(
        PumpUntil([&] { return UserHelper::RoomName(service->Me()).value_or("x").empty(); }));
}

}  // namespace
}  // namespace kolvar::connection::test
