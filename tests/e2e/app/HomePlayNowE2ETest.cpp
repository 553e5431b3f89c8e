// Play now from the home screen end to end: a new guest signs in against the in-process local
// server, the home screen shows the guest's panel and the online count, and the salon play-now
// button walks through the game-type answer, the server's salon choice and the salon's room to a
// seat at a table. Pictures of the home screen are saved for people to look at.

#include <gtest/gtest.h>

#include "app/standins/StandInSignin.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "framework/AlertView.h"
#include "framework/SOManager.h"
#include "lobby/HomeView.h"
#include "lobby/StartingView.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "server/table/TableArea.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

class HomePlayNowE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "newAccount": {"chips": 2500000, "puv": {"ua": 1, "an": 1}},
            "salons": [
                {"name": "caylakvesk", "indexNo": 1, "mIndexNo": 2, "min_entery": 0,
                 "title": "Çaylak", "bet_range": "100-1000"},
                {"name": "hanvesk", "indexNo": 2, "mIndexNo": 1, "min_entery": 0,
                 "title": "Han", "bet_range": "1000-10000"}],
            "table": {"countdownSeconds": 30, "robotDelayMs": 800, "robotJitterMs": 0}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {}); }
};

TEST_F(HomePlayNowE2ETest, FromTheHomeScreenToASeat) {
    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    loop.AdvanceFrames(2);
    Shown<LoginView>()->GuestLoginButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; })) << "no home screen";
    auto* home = Shown<lobby::HomeView>();

    // The panel of the new guest, and the count of the salon list asked for on the first enable.
    ASSERT_TRUE(PumpUntil([&] { return !home->UserCount->GetText().empty(); }));
    EXPECT_EQ(home->UserCount->GetText(), "1 Çevrimiçi Oyuncu ") << "the guest is online";
    EXPECT_FALSE(home->NameText->GetText().empty());
    EXPECT_EQ(home->PointsText->GetText(), "2.50M");
    EXPECT_EQ(home->GemsText->GetText(), "0");
    EXPECT_EQ(home->LevelText->GetText(), "1");
    EXPECT_EQ(home->RequiredPointText->GetText(), "0 / 1000");
    EXPECT_FALSE(Shown<lobby::StartingView>()) << "nothing to resume";
    loop.Advance(1.5);  // the chips have dropped into place
    SavePicture("home-user-panel.png");

    // The salon join opens the salon room screen, which the home screen hides again to play now.
    if (!engine::ComponentRegistry::Global().Find("RoomView"))
        GTEST_SKIP() << "no salon room screen registered yet";
    home->SaloonButtonPlayNow->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";
    auto rooms = Get<connection::IRoomService>();
    ASSERT_TRUE(rooms->CurrentRoom());
    EXPECT_EQ(rooms->CurrentRoom()->Name(), "caylakvesk") << "the salon the server picked";
    auto model = Get<table::IIngameModel>();
    EXPECT_TRUE(PumpUntil([&] { return model->Slot() > 0; })) << "play now seats the guest";
    EXPECT_FALSE(framework::SOManager::homePlayNow) << "spent on the salon's join";
    // The salon room the join opened stays hidden under the table.
    if (const auto* type = engine::ComponentRegistry::Global().Find("RoomView")) {
        if (auto* room = Get<framework::IViewManagerService>()->GetOnly(type->type)) {
            EXPECT_FALSE(room->Object()->ActiveSelf());
        }
    }
}

}  // namespace
}  // namespace kolvar::app::testing
