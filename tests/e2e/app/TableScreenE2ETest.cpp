// The table screen end to end: the client's scene against the in-process local server with its
// card table. A new guest signs in, plays now in a salon, sits at a table that robots fill, sees
// the countdown, the game start, the finish (the server ends the game on demand) and the next
// countdown; a picture of the table screen is saved for people to look at.

#include <gtest/gtest.h>

#include "app/standins/StandInSignin.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "connection/UserHelper.h"
#include "framework/AlertView.h"
#include "lobby/HomeView.h"
#include "server/table/TableArea.h"
#include "table/GameInterfaceSignals.h"
#include "table/GameRoomHelper.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

class TableScreenE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"countdownSeconds": 2, "robotDelayMs": 800, "robotJitterMs": 0}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {}); }

    server::Json Table(const std::string& name, server::Json args) {
        args["op"] = "table";
        args["id"] = ++controlId;
        args["table"] = name;
        return server->Execute(args);
    }
    int controlId = 0;
};

TEST_F(TableScreenE2ETest, FromPlayNowToTheNextCountdown) {
    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    loop.AdvanceFrames(2);
    Shown<LoginView>()->GuestLoginButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; })) << "no home screen";

    std::vector<std::string> table;  // the table's own messages, in order
    std::vector<std::int32_t> countdowns;
    Get<connection::SmartFoxExtensionResponseSignal>()->AddListener(
        [&](const std::string& cmd, const gameserver::SFSObjectPtr& p,
            const gameserver::EventPtr&) {
            if (cmd == "$SGT") countdowns.push_back(p ? p->GetInt("t") : -1);
            if (cmd == "$SGT" || cmd == "$GF") table.push_back(cmd);
        });
    int started = 0;
    Get<table::GameStartedSignal>()->AddListener([&] { ++started; });

    // Play now in the salon: the salon is joined, then a seat at one of its tables.
    auto rooms = Get<connection::IRoomService>();
    connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
    connection::RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    rooms->PlayNow();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";
    auto* screen = Shown<table::IngameView>();
    ASSERT_TRUE(screen->Room);
    const std::string name = screen->Room->Name();
    auto model = Get<table::IIngameModel>();
    EXPECT_TRUE(PumpUntil([&] { return model->Slot() == 1; })) << "play now seats the guest";
    EXPECT_FALSE(Shown<framework::LoadingView>() &&
                 Shown<framework::LoadingView>()->Object()->ActiveInHierarchy());

    // Robots take the free seats: their widgets show them, and the countdown begins.
    ASSERT_TRUE(Table(name, {{"do", "robots"}})["ok"]);
    ASSERT_TRUE(PumpUntil([&] { return !countdowns.empty() && countdowns.back() > 0; }))
        << "no countdown";
    ASSERT_TRUE(PumpUntil([&] { return screen->PlayerTop && screen->PlayerTop->User(); }));
    EXPECT_NE(screen->PlayerTop->User()->Name().find("_R"), std::string::npos);
    EXPECT_EQ(screen->PlayerBottom->Slot, 1);

    // The game starts on the server's own after the countdown; the first cards reach the board.
    ASSERT_TRUE(PumpUntil([&] {
        auto game = rooms->CurrentGame();
        const auto* state = game ? game->GetVariable(table::GameRoomHelper::GAME_STATE) : nullptr;
        return state && state->GetIntValue() != 0 && started > 0;
    })) << "the game did not start";
    loop.AdvanceFrames(30);
    // The robot is named as the server names it (and as the result sentence will); the chips
    // line marks it as a robot.
    const auto robotName = connection::UserHelper::ScreenName(screen->PlayerTop->User());
    ASSERT_TRUE(robotName && !robotName->empty());
    EXPECT_EQ(screen->PlayerTop->UsernameText->GetText(), *robotName);
    EXPECT_EQ(screen->PlayerTop->ChipsText->GetText(), "Bot");
    EXPECT_FALSE(screen->PlayerBottom->UsernameText->GetText().empty());
    SavePicture("table-screen.png");

    // The server ends the game; the end reaches the client and the next countdown follows.
    ASSERT_TRUE(Table(name, {{"do", "finish"}, {"side", 1}})["ok"]);
    ASSERT_TRUE(PumpUntil([&] { return !table.empty() && table.back() == "$GF"; }))
        << "no end of game";
    const size_t before = countdowns.size();
    // The end panel's accept button makes the table idle.
    Get<table::GameIdleSignal>()->Dispatch();
    ASSERT_TRUE(PumpUntil([&] { return countdowns.size() > before; }, std::chrono::seconds(30)))
        << "no next countdown";
    EXPECT_TRUE(Shown<table::IngameView>()) << "the screen stays for the next game";
    SavePicture("table-screen-next-countdown.png");
}

}  // namespace
}  // namespace kolvar::app::testing
