// The whole client against the in-process local server's dealer: a new guest reaches the home
// screen, opens a robot table in a salon, the table screen and the card board open, and the hand
// is played by the board's automatic play whenever the turn is the local player's, until every
// card of the hand is out.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/standins/StandInSignin.h"
#include "cardgame/GameView.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarContext.h"
#include "cardgame/KolvarSignals.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "lobby/HomeView.h"
#include "server/table/TableArea.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

class TableHandE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"fastRobots": true, "countdownSeconds": 0}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {true}); }
    void SetUp() override {
        InProcessServerFixture::SetUp();
        // A hand is thousands of frames: only the pictures are drawn.
        if (renderer) renderer->SetDrawEachFrame(false);
    }
    std::string TableState() {
        auto game = Get<connection::IRoomService>()->CurrentGame();
        if (!game) return "no table";
        return server->Execute({{"op", "table"}, {"id", 1}, {"table", game->Name()}}).dump();
    }
    inject::Context& CardGame() {
        auto* root = scene.FindByName(cardgame::KolvarBootstrap::kObjectName);
        return *root->Find<cardgame::KolvarBootstrap>()->Context();
    }
};

TEST_F(TableHandE2ETest, AGuestPlaysAWholeHandAgainstARobotOnTheBoard) {
    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; }));
    loop.AdvanceFrames(2);
    Shown<LoginView>()->GuestLoginButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; }));

    auto rooms = Get<connection::IRoomService>();
    connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
    connection::RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    auto settings = gameserver::SFSObject::NewInstance();
    settings->PutInt("point", 100);
    settings->PutInt("type", 1);
    settings->PutInt("timer", 0);
    settings->PutInt("gs", 151);
    settings->PutBool("isCanak", true);
    auto options = gameserver::SFSObject::NewInstance();
    options->PutBool("cb5", true);
    settings->PutSFSObject("boolArr", options);
    settings->PutInt("sc", 0);
    rooms->CreateGame(settings);
    auto boardViews = CardGame().Injection().Get<framework::IViewManagerService>();
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() && Shown<table::IngameView>(); }))
        << "the table screen";
    ASSERT_TRUE(PumpUntil([&] { return boardViews->Has<cardgame::GameView>(); })) << "the board";

    std::map<std::string, int> received;
    Get<connection::SmartFoxExtensionResponseSignal>()->AddListener(
        [&](const std::string& cmd, const gameserver::SFSObjectPtr&, const gameserver::EventPtr&) {
            ++received[cmd];
        });
    int plays = 0;
    CardGame().Injection().Get<cardgame::KolvarCardPlayedSignal>()->AddListener(
        [&](const cardgame::CardPlayedPtr&) { ++plays; });
    auto smartFox = connection::ConnectionRegistry::SmartFoxService.lock();
    ASSERT_TRUE(smartFox);
    smartFox->Send(gameserver::ExtensionRequest{"$SWR", gameserver::SFSObject::NewInstance(),
                                                rooms->CurrentGame()},
                   connection::SmartFoxQueueType::NONE);

    auto model = Get<table::IIngameModel>();
    auto autoPlay = Get<table::IngameAutoPlaySignal>();
    const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
    std::filesystem::create_directories(dir);
    bool pictured = false, drawerPictured = false;
    int wait = 0, drawerFrames = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // As when the local player's move time runs out; asked again now and then, since an
            // ask while the board still animates a deal finds no turn.
            if (model->ActiveSlot() == model->Slot() && --wait <= 0) {
                wait = 30;
                autoPlay->Dispatch();
            }
            if (!pictured && plays >= 20) {
                pictured = renderer->SaveScreenshot(dir / "table-hand-mid.png");
                // The chat drawer opened mid-hand dims the board under its backdrop.
                if (auto* screen = Shown<table::IngameView>()) screen->RoomChatButton->Press();
                drawerFrames = 40;
            }
            if (drawerFrames > 0 && --drawerFrames == 0) {
                drawerPictured = renderer->SaveScreenshot(dir / "table-hand-chat-drawer.png");
                if (auto* screen = Shown<table::IngameView>()) screen->Overlay->Press();
            }
            return plays >= 48;
        },
        std::chrono::seconds(60)))
        << plays << " plays; active " << model->ActiveSlot() << ", mine " << model->Slot()
        << "; the server: " << TableState();
    EXPECT_EQ(received["$SMC"], 5) << "six deals";
    EXPECT_EQ(received["$MNA"], 0) << "no play of the board was refused";
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(drawerPictured);
}

}  // namespace
}  // namespace kolvar::app::testing
