#pragma once
// The road from sign-in to a seat at a robot table, for end-to-end tests that break it somewhere:
// a new guest signs in, reaches home, enters the salon, plays now and lets a robot take the other
// seat; the server's clock runs only when the test advances it, so robots play when told. Also
// what the board shows, read as one value, and the client torn down and built again on the same
// stores, as a process restart would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/standins/StandInSignin.h"
#include "cardgame/CardView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarContext.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "lobby/HomeView.h"
#include "platform/engine/ui/Text.h"
#include "server/table/TableArea.h"
#include "table/IIngameModel.h"
#include "table/IngamePlayerView.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {

// What the board shows of a running hand.
struct BoardPicture {
    int seat = 0;                                   // the local seat
    std::vector<int> hand, centre;                  // values; the centre's open cards in order
    std::vector<std::pair<int, int>> centrePlaces;  // where each open card lies, in px
    int hiddenCentre = 0;                           // face-down cards in the centre
    int myStack = 0, theirStack = 0;                // face-down cards on each side's stack
    std::vector<int> myRow, theirRow;  // the kolvar captures, face up beside each stack
    int deck = 0;                      // cards left in the deck, the face-up bottom card included
    int active = 0;
    std::string myChips, theirChips;

    bool operator==(const BoardPicture&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const BoardPicture& b) {
        auto list = [&](const std::vector<int>& v) {
            out << "[";
            for (std::size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
            out << "]";
        };
        out << "seat " << b.seat << ", hand ";
        list(b.hand);
        out << ", centre ";
        list(b.centre);
        out << " at";
        for (const auto& [x, y] : b.centrePlaces) out << " (" << x << ", " << y << ")";
        out << " + " << b.hiddenCentre << " face down, stacks " << b.myStack << " / "
            << b.theirStack << ", rows ";
        list(b.myRow);
        out << " / ";
        list(b.theirRow);
        out << ", deck " << b.deck << ", active " << b.active << ", chips " << b.myChips << " / "
            << b.theirChips;
        return out;
    }
};

// The views a view manager shows: the active view objects under its root, by name.
inline std::multiset<std::string> ShownViews(const framework::IViewManagerService* views) {
    std::multiset<std::string> names;
    const engine::RectTransform* root = views ? views->GetRoot() : nullptr;
    if (!root) return names;
    const engine::SceneObject& canvas = root->Object();
    for (std::size_t i = 0; i < canvas.ChildCount(); ++i) {
        const engine::SceneObject* child = canvas.Child(i);
        for (std::size_t k = 0; k < child->ComponentCount(); ++k)
            if (dynamic_cast<engine::View*>(child->ComponentAt(k)) && child->ActiveInHierarchy())
                names.insert(child->Name());
    }
    return names;
}

class TableRoadFixture : public InProcessServerFixture {
protected:
    static constexpr std::int64_t kRobotDelayMs = 1000;

    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"countdownSeconds": 1}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {false}); }
    void SetUp() override {
        InProcessServerFixture::SetUp();
        // Thousands of frames: only the pictures are drawn.
        if (renderer) renderer->SetDrawEachFrame(false);
        ASSERT_TRUE(Control({{"op", "clock_manual"}})["ok"]);
    }

    server::Json Control(server::Json args) {
        args["id"] = ++controlId;
        return server->Execute(args);
    }
    server::Json Table(server::Json args) {
        args["op"] = "table";
        args["table"] = tableName;
        return Control(args);
    }
    void AdvanceServer(std::int64_t ms) {
        ASSERT_TRUE(Control({{"op", "advance_clock"}, {"ms", ms}})["ok"]);
    }
    void Picture(const std::string& name) {
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / name)) << name;
    }

    inject::Context* CardGame() {
        auto* root = scene.FindByName(cardgame::KolvarBootstrap::kObjectName);
        auto* boot = root ? root->Find<cardgame::KolvarBootstrap>() : nullptr;
        return boot ? boot->Context() : nullptr;
    }
    std::shared_ptr<framework::IViewManagerService> CardGameViews() {
        auto* game = CardGame();
        return game ? game->Injection().Get<framework::IViewManagerService>() : nullptr;
    }
    cardgame::GameViewMediator* Board() {
        auto views = CardGameViews();
        auto* view = views ? views->GetOnly<cardgame::GameView>() : nullptr;
        return view ? dynamic_cast<cardgame::GameViewMediator*>(view->ViewMediator()) : nullptr;
    }
    // The board has nothing left to show and the turn is the local player's.
    bool MyTurnOnAnIdleBoard() {
        auto* board = Board();
        auto model = bootstrap ? Get<table::IIngameModel>() : nullptr;
        return board && model && model->Slot() > 0 && model->ActiveSlot() == model->Slot() &&
               !board->Queue().Running() && board->Queue().Waiting() == 0;
    }

    // A new guest from empty stores, as far as the home screen.
    void SignInAsNewGuest() {
        if (!bootstrap) Build();
        ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; }));
        loop.AdvanceFrames(2);
        Shown<LoginView>()->GuestLoginButton->Press();
        ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; }));
    }
    // From home into the salon room.
    void EnterTheSalon() {
        auto rooms = Get<connection::IRoomService>();
        connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
        connection::RoomNavigation::Next();
        ASSERT_TRUE(PumpUntil(
            [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    }
    // Play now: a table of the salon, the local player seated, waiting for an opponent.
    void TakeASeat() {
        Get<connection::IRoomService>()->PlayNow();
        ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }));
        tableName = Shown<table::IngameView>()->Room->Name();
        auto model = Get<table::IIngameModel>();
        ASSERT_TRUE(PumpUntil([&] { return model->Slot() > 0; }));
        // No move timer (the test decides when to play); robots play a second after their turn
        // comes, on the server's clock.
        ASSERT_TRUE(Table({{"do", "set"}, {"timer", 0}, {"robotDelayMs", kRobotDelayMs}})["ok"]);
    }

    static int Rank(int value) { return (value - 1) % 13 + 1; }

    // Face-down cards and the kolvar row of a capture stack.
    static void ReadStack(const engine::SceneObject& stack, int& faceDown, std::vector<int>& row) {
        for (std::size_t i = 0; i < stack.ChildCount(); ++i) {
            const engine::SceneObject* child = stack.Child(i);
            if (child->Tag() == cardgame::GameViewMediator::kKolvarContainerTag) {
                for (std::size_t k = 0; k < child->ChildCount(); ++k)
                    if (auto* c = child->Child(k)->Find<cardgame::CardView>())
                        row.push_back(c->Card.Value);
            } else if (child->Find<cardgame::CardView>()) {
                ++faceDown;
            }
        }
    }
    static std::string ChipsOf(const table::IngamePlayerView* seat) {
        const auto* badge = seat ? seat->Point.Get() : nullptr;
        const auto* text = badge ? badge->FindInChildren<engine::Text>(true) : nullptr;
        return text ? text->GetText() : "";
    }

    BoardPicture ReadBoard() {
        BoardPicture b;
        auto* board = Board();
        auto model = Get<table::IIngameModel>();
        if (!board || !model) return b;
        b.seat = model->Slot();
        b.active = model->ActiveSlot();
        for (auto* c : board->CardsAt(table::IngamePlayerPosition::Bottom))
            b.hand.push_back(c->Card.Value);
        std::sort(b.hand.begin(), b.hand.end());
        const auto& middle = board->View->CenterCardContainer->Object();
        for (std::size_t i = 0; i < middle.ChildCount(); ++i)
            if (auto* c = middle.Child(i)->Find<cardgame::CardView>()) {
                if (!c->Card.Value) {
                    ++b.hiddenCentre;
                    continue;
                }
                b.centre.push_back(c->Card.Value);
                const auto at = c->Rect().AnchoredPosition();
                b.centrePlaces.emplace_back(static_cast<int>(std::lround(at.x)),
                                            static_cast<int>(std::lround(at.y)));
            }
        ReadStack(board->StackOf(b.seat)->Object(), b.myStack, b.myRow);
        ReadStack(board->StackOf(b.seat % 4 + 1)->Object(), b.theirStack, b.theirRow);
        const auto& deck = board->View->Dealer->Object();
        for (std::size_t i = 0; i < deck.ChildCount(); ++i)
            if (deck.Child(i)->Find<cardgame::CardView>()) ++b.deck;
        if (auto* screen = Shown<table::IngameView>()) {
            b.myChips = ChipsOf(screen->PlayerBottom.Get());
            b.theirChips = ChipsOf(screen->PlayerTop.Get());
        }
        return b;
    }

    // A tracked view that shows (locked views are only hidden when destroyed).
    static bool Covering(const engine::View* view) {
        return view && view->Object()->ActiveInHierarchy();
    }
    static std::string Listed(const std::multiset<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }
    // Both contexts' shown views, "main / card game".
    std::string ShownNow() {
        return Listed(ShownViews(Get<framework::IViewManagerService>().get())) + " / " +
               Listed(ShownViews(CardGameViews().get()));
    }

    int controlId = 0;
    std::string tableName;
};

}  // namespace kolvar::app::testing
