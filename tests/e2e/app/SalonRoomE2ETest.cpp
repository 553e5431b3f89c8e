// The salon room end to end: the client's scene against the in-process local server with its card
// table. Another player (a raw protocol peer) opens a table in the salon; a new guest signs in,
// taps the salon's card on the home screen, sees the salon room with that table, taps the free
// seat, sits at the table, leaves it for the salon room and goes back home. A picture of the
// salon room is saved for people to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/standins/StandInSignin.h"
#include "connection/IRoomService.h"
#include "framework/AlertView.h"
#include "lobby/HomeView.h"
#include "lobby/LobbyItemView.h"
#include "lobby/RoomListViewItem.h"
#include "lobby/RoomView.h"
#include "server/table/TableArea.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"
#include "tests/server/support/TestPeer.h"

namespace kolvar::app::testing {
namespace {

class SalonRoomE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"countdownSeconds": 600, "robotDelayMs": 800, "robotJitterMs": 0}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {}); }

    void SavePicture(const std::string& name) {
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
        std::filesystem::create_directories(dir);
        const auto png = renderer->CapturePng();
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    static bool Active(engine::View* view) { return view && view->Object()->ActiveInHierarchy(); }
    lobby::LobbyItemView* SalonCard(const std::string& salon) {
        std::vector<lobby::LobbyItemView*> cards;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(cards, true);
        for (auto* card : cards)
            if (card->VO && card->VO->Name == salon && card->Object()->ActiveInHierarchy())
                return card;
        return nullptr;
    }
    static lobby::RoomListViewItem* Row(lobby::RoomView* view, const std::string& table) {
        if (!view || !view->STScroll) return nullptr;
        for (const auto& h : view->STScroll->usedItems)
            if (auto* row = dynamic_cast<lobby::RoomListViewItem*>(h.Get());
                row && row->Table() && row->Table()->Name() == table)
                return row;
        return nullptr;
    }
};

TEST_F(SalonRoomE2ETest, FromHomeIntoTheSalonToATableAndBackHome) {
    // Another player opens a table in the salon and sits at its first seat.
    server::testing::TestPeer other;
    ASSERT_TRUE(other.Connect(server->GamePort()));
    auto login = other.LoginNewGuest();
    ASSERT_NE(login, nullptr);
    const std::string otherName = login->GetUtfString("un");
    ASSERT_TRUE(other.EnterSalon("caylakvesk"));
    auto create = gameserver::SFSObject::NewInstance();
    create->PutInt("point", 100);
    create->PutInt("timer", 15);
    create->PutInt("gs", 101);
    create->PutInt("sc", 0);
    create->PutBool("isCanak", false);
    other.Send(server::testing::Extension("$CGR", create));
    auto joined = other.NextSystem(4);
    ASSERT_NE(joined, nullptr);
    const std::string table = joined->GetSFSArray("r")->GetUtfString(1);

    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    loop.AdvanceFrames(2);
    Shown<LoginView>()->GuestLoginButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Active(Shown<lobby::HomeView>()); })) << "no home screen";

    // The salon page of the home screen, then the salon's card on it.
    loop.AdvanceFrames(2);
    Shown<lobby::HomeView>()->SaloonButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return SalonCard("caylakvesk") != nullptr; })) << "no salon card";
    loop.AdvanceFrames(2);
    SalonCard("caylakvesk")->Object()->Find<engine::Button>()->Press();
    ASSERT_TRUE(PumpUntil([&] { return Row(Shown<lobby::RoomView>(), table) != nullptr; }))
        << "no salon room with the table";
    auto* salon = Shown<lobby::RoomView>();
    EXPECT_EQ(salon->TitleText->GetText(), "Çaylak");
    EXPECT_FALSE(Active(Shown<lobby::HomeView>())) << "the trail hides home";
    auto* row = Row(salon, table);
    ASSERT_TRUE(PumpUntil([&] {
        auto* top = row->SeatTop.Get();
        return top && top->User() && top->User()->Name() == otherName;
    })) << "the other player's seat";
    loop.AdvanceFrames(10);
    EXPECT_EQ(row->SeatBottom->SitText->GetText(), "OTUR");
    EXPECT_TRUE(row->SeatBottom->Tappable());
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));
    SavePicture("salon-room.png");

    // The free seat: the table screen opens with the guest at seat 2.
    row->SeatBottom->Object()->Find<engine::Button>()->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));

    // Leaving the table shows the salon room again, still listing the table.
    Get<connection::IRoomService>()->LeaveGame();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() == nullptr && Active(salon); }))
        << "not back in the salon room";
    EXPECT_NE(Row(salon, table), nullptr);

    // Back: the screen closes once the server confirms, and home shows again.
    salon->BackButton->Press();
    ASSERT_TRUE(PumpUntil([&] {
        return Shown<lobby::RoomView>() == nullptr && Active(Shown<lobby::HomeView>());
    })) << "not back home";
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));
}

}  // namespace
}  // namespace kolvar::app::testing
