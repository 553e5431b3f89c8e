#pragma once
// The in-process server with one salon and its card table, and the walk a new guest takes from
// the sign-in screen through the home screen's salon card into the salon room; another player
// (a raw protocol peer) can open a table there first.

#include <string>
#include <vector>

#include "app/standins/StandInSignin.h"
#include "framework/AlertView.h"
#include "lobby/HomeView.h"
#include "lobby/LobbyItemView.h"
#include "lobby/RoomListViewItem.h"
#include "lobby/RoomView.h"
#include "server/table/TableArea.h"
#include "tests/e2e/app/InProcessServerFixture.h"
#include "tests/server/support/TestPeer.h"

namespace kolvar::app::testing {

class SalonFixture : public InProcessServerFixture {
public:
    static constexpr const char* kSalon = "caylakvesk";

    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"countdownSeconds": 600, "robotDelayMs": 800, "robotJitterMs": 0}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {}); }

    static bool Active(engine::View* view) { return view && view->Object()->ActiveInHierarchy(); }
    bool Covered() { return Active(Shown<framework::LoadingView>()); }

    // The salon's card on the home screen's salon page, while it is shown.
    lobby::LobbyItemView* SalonCard() {
        std::vector<lobby::LobbyItemView*> cards;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(cards, true);
        for (auto* card : cards)
            if (card->VO && card->VO->Name == kSalon && card->Object()->ActiveInHierarchy())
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
    // Another player, in the salon, opens a table and sits at its first seat; the table's name,
    // empty when the server did not seat him.
    static std::string OpenTable(server::testing::TestPeer& other, std::int32_t type = 1) {
        auto create = gameserver::SFSObject::NewInstance();
        create->PutInt("type", type);
        create->PutInt("point", 100);
        create->PutInt("timer", 15);
        create->PutInt("gs", 101);
        create->PutInt("sc", 0);
        create->PutBool("isCanak", false);
        other.Send(server::testing::Extension("$CGR", create));
        auto joined = other.NextSystem(4);
        return joined ? joined->GetSFSArray("r")->GetUtfString(1) : std::string();
    }

    // A new guest from empty stores, until the home screen takes taps.
    void SignInAsGuest() {
        Build();
        ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; }))
            << "no sign-in screen";
        loop.AdvanceFrames(2);
        Shown<LoginView>()->GuestLoginButton->Press();
        ASSERT_NO_FATAL_FAILURE(AtHome());
    }
    void AtHome() {
        ASSERT_TRUE(PumpUntil([&] { return Active(Shown<lobby::HomeView>()) && !Covered(); }))
            << "no home screen";
        loop.AdvanceFrames(2);
    }
    // From the home screen to its salon page with the salon's card.
    void OpenTheSalonPage() {
        Shown<lobby::HomeView>()->SaloonButton->Press();
        ASSERT_TRUE(PumpUntil([&] { return SalonCard() != nullptr && !Covered(); }))
            << "no salon card";
        loop.AdvanceFrames(2);
    }
    // From the salon page into the salon room, waiting there for the table when one is named.
    void TapTheSalonCard(const std::string& table = "") {
        // The carousel takes no taps while it moves.
        auto* card = SalonCard()->Object()->Find<engine::Button>();
        ASSERT_TRUE(PumpUntil([&] { return card->IsInteractable(); })) << "the card takes no tap";
        card->Press();
        // The title is set when the screen's mediator has registered.
        ASSERT_TRUE(PumpUntil([&] {
            auto* room = Shown<lobby::RoomView>();
            return Active(room) && !room->TitleText->GetText().empty() && !Covered() &&
                   (table.empty() || Row(room, table) != nullptr);
        })) << "no salon room"
            << (table.empty() ? "" : " with the table");
    }
    // The whole walk of a new guest.
    lobby::RoomView* GuestIntoSalon(const std::string& table = "") {
        SignInAsGuest();
        if (!::testing::Test::HasFatalFailure()) OpenTheSalonPage();
        if (!::testing::Test::HasFatalFailure()) TapTheSalonCard(table);
        return ::testing::Test::HasFatalFailure() ? nullptr : Shown<lobby::RoomView>();
    }
};

}  // namespace kolvar::app::testing
