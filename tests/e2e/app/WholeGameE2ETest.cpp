// A whole game of Kolvar as a player lives it: a new guest (empty stores) signs in, reaches the
// home screen, plays now in a salon, robots take the other seat, the countdown runs and the game
// is played on the board to its end and the result sentence, then the next countdown starts.
// The local player taps its cards on the board (a capture when it can); the server's dealer is
// seeded, so the game is the same every run. Whenever it is the local player's turn and the
// board is idle, what the board shows is compared with what the server holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/standins/StandInSignin.h"
#include "cardgame/CardView.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarContext.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "lobby/HomeView.h"
#include "server/table/TableArea.h"
#include "table/GameFinishedView.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/IngamePlayerView.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

using cardgame::CardView;
using cardgame::GameViewMediator;
using Pos = table::IngamePlayerPosition;

int Rank(int value) {
    return (value - 1) % 13 + 1;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Card views under an object, at any depth.
int CardsUnder(const engine::SceneObject& object) {
    int n = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const engine::SceneObject* child = object.Child(i);
        if (child->Find<CardView>()) ++n;
        n += CardsUnder(*child);
    }
    return n;
}

class WholeGameE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"fastRobots": true, "countdownSeconds": 1}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {true}); }
    void SetUp() override {
        InProcessServerFixture::SetUp();
        // Thousands of frames: only the pictures are drawn.
        if (renderer) renderer->SetDrawEachFrame(false);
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
    void Picture(const std::string& name) {
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / name)) << name;
    }
    inject::Context& CardGame() {
        auto* root = scene.FindByName(cardgame::KolvarBootstrap::kObjectName);
        return *root->Find<cardgame::KolvarBootstrap>()->Context();
    }
    // The centre's cards are on their way to a stack.
    static bool Sweeping(GameViewMediator& board) {
        const auto& middle = board.View->CenterCardContainer->Object();
        for (std::size_t i = 0; i < middle.ChildCount(); ++i)
            if (middle.Child(i)->Name().ends_with(GameViewMediator::kQueuedSuffix)) return true;
        return false;
    }
    bool HiddenCardsShown() {
        auto views = CardGame().Injection().Get<framework::IViewManagerService>();
        return views && views->GetOnly<cardgame::HiddenCardsView>();
    }
    GameViewMediator* Board() {
        auto views = CardGame().Injection().Get<framework::IViewManagerService>();
        auto* view = views ? views->GetOnly<cardgame::GameView>() : nullptr;
        return view ? dynamic_cast<GameViewMediator*>(view->ViewMediator()) : nullptr;
    }

    // Signs a new guest in, plays now in the salon and lets robots take the free seats.
    void SitDownWithRobots() {
        ASSERT_TRUE(Control({{"op", "seed"}, {"seed", 4u}})["ok"]);
        Build();
        ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; }));
        loop.AdvanceFrames(2);
        Shown<LoginView>()->GuestLoginButton->Press();
        ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; }));
        Get<connection::SmartFoxExtensionResponseSignal>()->AddListener(
            [&](const std::string& cmd, const gameserver::SFSObjectPtr& p,
                const gameserver::EventPtr&) { OnMessage(cmd, p); });
        auto rooms = Get<connection::IRoomService>();
        connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
        connection::RoomNavigation::Next();
        ASSERT_TRUE(PumpUntil(
            [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
        rooms->PlayNow();
        ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }));
        screen = Shown<table::IngameView>();
        tableName = screen->Room->Name();
        model = Get<table::IIngameModel>();
        ASSERT_TRUE(PumpUntil([&] { return model->Slot() > 0; }));
        // A short game: one or two hands.
        ASSERT_TRUE(Table({{"do", "set"}, {"gs", 21}})["ok"]);
        ASSERT_TRUE(Table({{"do", "robots"}})["ok"]);
    }

    void OnMessage(const std::string& cmd, const gameserver::SFSObjectPtr& p) {
        ++received[cmd];
        if (!p) return;
        if (cmd == "$PC") {
            const std::string status = p->GetUtfString("status");
            if (!status.empty()) ++statuses[status];
            if (p->GetInt("lw") > 0) ++lastCardSweeps;
            if (status == "kolvar") {
                kolvarSeen = true;
                ++kolvarsBySide[p->GetInt("slotId") % 2];
            }
            if (auto cup = p->GetSFSObject("cup"))
                myChips = cup->GetUtfString("s" + std::to_string(model->Slot()));
        }
        if (cmd == "$SFC" && p->GetBool("FRS")) {
            ++hands;
            kolvarsBySide.clear();
        }
        if (cmd == "$SGT") ++countdowns;
        if (cmd == "$GF") finish = p;
    }

    // The board at the local player's turn against the server's table.
    void CompareWithServer(GameViewMediator& board) {
        const server::Json t = Table({{"do", "read"}});
        const int me = model->Slot();
        std::vector<int> hand, centre = t["centre"].get<std::vector<int>>();
        int mine = 0, theirs = 0;
        for (const auto& s : t["seats"]) {
            const int seat = s["seat"].get<int>();
            const int captured = s["captured"].get<int>();
            if (seat == me) hand = s["hand"].get<std::vector<int>>();
            (seat % 2 == me % 2 ? mine : theirs) += captured;
        }
        std::vector<int> shownHand, shownCentre;
        for (CardView* c : board.CardsAt(Pos::Bottom)) shownHand.push_back(c->Card.Value);
        auto* view = board.View.Get();
        const auto& middle = view->CenterCardContainer->Object();
        for (std::size_t i = 0; i < middle.ChildCount(); ++i)
            if (auto* c = middle.Child(i)->Find<CardView>(); c && c->Card.Value != 0)
                shownCentre.push_back(c->Card.Value);
        EXPECT_EQ(Sorted(shownHand), Sorted(hand)) << "hand";
        EXPECT_EQ(Sorted(shownCentre), Sorted(centre)) << "centre";
        // A kolvar shows one card in its row: the card that made it is not kept.
        EXPECT_EQ(CardsUnder(board.StackOf(me)->Object()), mine - kolvarsBySide[me % 2])
            << "my side's stack";
        EXPECT_EQ(CardsUnder(board.StackOf(me % 4 + 1)->Object()),
                  theirs - kolvarsBySide[(me + 1) % 2])
            << "their stack";
        EXPECT_EQ(t["active"].get<int>(), me);
        if (!myChips.empty()) {
            const auto* badge = screen->PlayerBottom->Point.Get();
            ASSERT_TRUE(badge);
            EXPECT_EQ(badge->FindInChildren<engine::Text>(true)->GetText(), myChips);
        }
        ++comparisons;
    }

    // A capture when the hand has one, else the first card that is not a jack.
    static CardView* Choose(const std::vector<CardView*>& hand, const std::vector<int>& centre) {
        if (hand.empty()) return nullptr;
        if (!centre.empty()) {
            for (CardView* c : hand)
                if (Rank(c->Card.Value) == Rank(centre.back())) return c;
            for (CardView* c : hand)
                if (Rank(c->Card.Value) == 11) return c;
        }
        for (CardView* c : hand)
            if (Rank(c->Card.Value) != 11) return c;
        return hand.front();
    }

    // Plays until the game's end, tapping a card (lift, then play) at each turn.
    void PlayToTheEnd() {
        bool midPictured = false;
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (finish) return true;
                GameViewMediator* board = Board();
                if (!board) return false;
                // A capture flying to its stack (not the first: its hidden cards cover it).
                if (!capturePictured && statuses["get"] >= 2 && !HiddenCardsShown() &&
                    Sweeping(*board)) {
                    loop.AdvanceFrames(40);
                    Picture("game-capture-in-flight.png");
                    capturePictured = true;
                }
                if (kolvarSeen && !kolvarPictured && !board->Queue().Running()) {
                    Picture("game-kolvar-row.png");
                    kolvarPictured = true;
                }
                const bool myTurn = model->ActiveSlot() == model->Slot() &&
                                    !board->Queue().Running() && board->Queue().Waiting() == 0;
                if (!myTurn) return false;
                CompareWithServer(*board);
                if (!midPictured && received["$PC"] >= 20) {
                    Picture("game-mid-hand.png");
                    midPictured = true;
                }
                const auto t = Table({{"do", "read"}});
                CardView* card =
                    Choose(board->CardsAt(Pos::Bottom), t["centre"].get<std::vector<int>>());
                if (!card) return false;
                board->OnCardClicked(*card, false);  // lifts it
                board->OnCardClicked(*card, false);  // plays it
                ++myPlays;
                return false;
            },
            std::chrono::seconds(240)))
            << received["$PC"] << " plays";
    }

    int controlId = 0;
    std::string tableName;
    table::IngameView* screen = nullptr;
    std::shared_ptr<table::IIngameModel> model;
    std::map<std::string, int> received, statuses;
    std::map<int, int> kolvarsBySide;  // this hand's, by seat parity
    int lastCardSweeps = 0, hands = 0, countdowns = 0, comparisons = 0, myPlays = 0;
    bool capturePictured = false, kolvarSeen = false, kolvarPictured = false;
    std::string myChips;
    gameserver::SFSObjectPtr finish;
};

TEST_F(WholeGameE2ETest, TwoSeatsFromSignInToTheResultAndTheNextCountdown) {
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots());
    ASSERT_TRUE(PumpUntil([&] { return countdowns > 0; })) << "no countdown";
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());

    EXPECT_EQ(received["$MNA"], 0) << "every tapped card was the player's to play";
    EXPECT_GE(hands, 1);
    EXPECT_EQ(received["$SMC"], 5 * hands) << "six deals a hand";
    EXPECT_EQ(received["$PC"], 48 * hands);
    EXPECT_EQ(myPlays, 24 * hands);
    EXPECT_GE(statuses["get"], 1) << "a capture";
    EXPECT_GE(statuses["kolvar"], 1) << "a kolvar capture";
    EXPECT_GE(received["$MC"], 1) << "the hidden middle cards revealed";
    EXPECT_GE(lastCardSweeps, 1) << "the last-card sweep";
    EXPECT_GT(comparisons, 20);

    // The result: the end panel and the sentence naming the winners.
    const std::string winners = finish->GetUtfString("userName");
    EXPECT_FALSE(winners.empty());
    auto cardViews = CardGame().Injection().Get<framework::IViewManagerService>();
    ASSERT_TRUE(PumpUntil([&] {
        return Shown<table::GameFinishedView>() &&
               cardViews->GetOnly<cardgame::GameFinishedDetailsView>();
    })) << "no end panel";
    loop.Advance(1.0);
    auto* sentence = cardViews->GetOnly<cardgame::GameFinishedDetailsView>();
    ASSERT_TRUE(sentence && sentence->Text);
    EXPECT_NE(sentence->Text->GetText().find(winners.substr(0, winners.find(" ve "))),
              std::string::npos)
        << sentence->Text->GetText();
    Picture("game-result.png");

    // The end panel's accept makes the table idle; the next game's countdown follows.
    const int before = countdowns;
    Get<table::GameIdleSignal>()->Dispatch();
    ASSERT_TRUE(PumpUntil([&] { return countdowns > before; }, std::chrono::seconds(30)))
        << "no next countdown";
    EXPECT_TRUE(Shown<table::IngameView>());
}

}  // namespace
}  // namespace kolvar::app::testing
