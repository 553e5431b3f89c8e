// A whole game of Kolvar as a player lives it: a new guest (empty stores) signs in, reaches the
// home screen, sits down in a salon (play now at two seats; a new pairs table at four), robots
// take the other seats, the countdown runs and the game is played on the board to its end and the
// result sentence, then the next countdown starts. The local player taps its cards on the board
// (a capture when it can); the dealer is seeded or given the decks, so the game is the same every
// run. Whenever it is the local player's turn and the board is idle, what the board shows is
// compared with what the server holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/standins/StandInSignin.h"
#include "cardgame/CardView.h"
#include "cardgame/CreateGameView.h"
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
#include "lobby/RoomView.h"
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

    // Signs a new guest in and seats it in the salon: at two seats through play now, at four at
    // a new pairs table. The dealer gets `decks` for the first hands (else the seed's shuffle);
    // then robots take the free seats.
    void SitDownWithRobots(int seats, std::uint64_t seed, const server::Json& decks = {}) {
        ASSERT_TRUE(Control({{"op", "seed"}, {"seed", seed}})["ok"]);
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
        if (seats == 2) {
            rooms->PlayNow();
        } else {
            // As a person opens a pairs table: the salon's create button, the dialog's stake,
            // the pairs option and the robots' switch, then accept. The dialog's winning score
            // stays 101; the short game's score is set below.
            ASSERT_TRUE(PumpUntil([&] {
                auto* salon = Shown<lobby::RoomView>();
                return salon && salon->Object()->ActiveInHierarchy();
            }));
            loop.AdvanceFrames(2);
            Shown<lobby::RoomView>()->CreateGameButton->Press();
            auto cardViews = CardGame().Injection().Get<framework::IViewManagerService>();
            cardgame::CreateGameView* dialog = nullptr;
            ASSERT_TRUE(PumpUntil([&] {
                return (dialog = cardViews->GetOnly<cardgame::CreateGameView>()) != nullptr;
            }));
            loop.AdvanceFrames(2);
            dialog->BetInputField->SetText("100");
            dialog->UITypeToggle->SetIsOn(true);
            if (!dialog->BotsSwitcher->Checked) dialog->BotsSwitcher->OnButtonClicked();
            Picture("pairs-create-table.png");
            dialog->AcceptButton->Press();
        }
        ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }));
        screen = Shown<table::IngameView>();
        tableName = screen->Room->Name();
        ASSERT_EQ(screen->Room->MaxUsers(), seats);
        model = Get<table::IIngameModel>();
        ASSERT_TRUE(PumpUntil([&] { return model->Slot() > 0; }));
        // A short game: one or two hands.
        ASSERT_TRUE(Table({{"do", "set"}, {"gs", 21}})["ok"]);
        if (!decks.is_null()) {
            ASSERT_TRUE(Table({{"do", "deck"}, {"decks", decks}})["ok"]);
        }
        ASSERT_TRUE(Table({{"do", "robots"}})["ok"]);
    }

    void OnMessage(const std::string& cmd, const gameserver::SFSObjectPtr& p) {
        ++received[cmd];
        if (!p) return;
        if (cmd == "$PC") {
            const std::string status = p->GetUtfString("status");
            if (!status.empty()) {
                ++statuses[status];
                ++bySeat[{p->GetInt("slotId"), status}];
            }
            if (p->GetInt("lw") > 0) ++lastCardSweeps;
            if (status == "kolvar") {
                kolvarSeen = true;
                ++kolvarsBySide[p->GetInt("slotId") % 2];
            }
            if (auto cup = p->GetSFSObject("cup")) chips = cup;
        }
        if (cmd == "$SFC" && p->GetBool("FRS")) {
            ++hands;
            kolvarsBySide.clear();
        }
        if (cmd == "$SGT") ++countdowns;
        if (cmd == "$GF") finish = p;
    }

    table::IngamePlayerView* SeatWidget(Pos p) const {
        switch (p) {
            case Pos::Bottom:
                return screen->PlayerBottom.Get();
            case Pos::Left:
                return screen->PlayerLeft.Get();
            case Pos::Top:
                return screen->PlayerTop.Get();
            case Pos::Right:
                return screen->PlayerRight.Get();
            default:
                return nullptr;
        }
    }

    // The board at the local player's turn against the server's table. Captures lie on one stack
    // per side: at four seats the partner's go onto mine and both opponents' onto the right one.
    void CompareWithServer(GameViewMediator& board) {
        const server::Json t = Table({{"do", "read"}});
        const int me = model->Slot();
        const bool four = t["seats"].size() == 4;
        std::vector<int> hand, centre = t["centre"].get<std::vector<int>>();
        int mine = 0, theirs = 0;
        for (const auto& s : t["seats"]) {
            const int seat = s["seat"].get<int>();
            if (seat == me) hand = s["hand"].get<std::vector<int>>();
            (seat % 2 == me % 2 ? mine : theirs) += s["captured"].get<int>();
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
        const auto& theirStack = four ? view->RightCardStack : view->TopCardStack;
        EXPECT_EQ(CardsUnder(view->BottomCardStack->Object()), mine - kolvarsBySide[me % 2])
            << "my side's stack";
        EXPECT_EQ(CardsUnder(theirStack->Object()), theirs - kolvarsBySide[(me + 1) % 2])
            << "their stack";
        if (four) {
            EXPECT_EQ(CardsUnder(view->TopCardStack->Object()), 0) << "no partner's stack";
        }
        EXPECT_EQ(t["active"].get<int>(), me);
        // Every seat's badge shows its chips from the last play, each at its own place.
        for (int seat = 1; chips && seat <= static_cast<int>(t["seats"].size()); ++seat) {
            const auto* widget = SeatWidget(model->GetPosition(seat, -1));
            ASSERT_TRUE(widget && widget->Point.Get()) << "seat " << seat;
            EXPECT_EQ(widget->Point->FindInChildren<engine::Text>(true)->GetText(),
                      chips->GetUtfString("s" + std::to_string(seat)))
                << "seat " << seat << "'s chips";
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

    // Plays until the game's end, tapping a card (lift, then play) at each turn. Pictures are
    // saved under `pictures` followed by the moment's name, unless it is empty.
    void PlayToTheEnd(const std::string& pictures) {
        bool midPictured = false;
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (finish) return true;
                GameViewMediator* board = Board();
                if (!board) return false;
                // A capture flying to its stack (not the first: its hidden cards cover it).
                if (!pictures.empty() && !capturePictured && statuses["get"] >= 2 &&
                    !HiddenCardsShown() && Sweeping(*board)) {
                    loop.AdvanceFrames(40);
                    Picture(pictures + "capture-in-flight.png");
                    capturePictured = true;
                }
                if (!pictures.empty() && kolvarSeen && !kolvarPictured &&
                    !board->Queue().Running()) {
                    Picture(pictures + "kolvar-row.png");
                    kolvarPictured = true;
                }
                const bool myTurn = model->ActiveSlot() == model->Slot() &&
                                    !board->Queue().Running() && board->Queue().Waiting() == 0;
                if (!myTurn) return false;
                CompareWithServer(*board);
                if (!pictures.empty() && !midPictured && received["$PC"] >= 20) {
                    Picture(pictures + "mid-hand.png");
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

    // The game from the countdown to the result and the next countdown.
    void PlayAGame(int seats, const std::string& pictures) {
        ASSERT_TRUE(PumpUntil([&] { return countdowns > 0; })) << "no countdown";
        ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(pictures));

        const int dealsPerHand = seats == 2 ? 6 : 3;
        EXPECT_EQ(received["$MNA"], 0) << "every tapped card was the player's to play";
        EXPECT_GE(hands, 1);
        EXPECT_EQ(received["$SMC"], (dealsPerHand - 1) * hands) << "every deal of each hand";
        EXPECT_EQ(received["$PC"], 48 * hands);
        EXPECT_EQ(myPlays, 48 / seats * hands);
        EXPECT_GT(comparisons, 10);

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
        // Every winner is named: both partners at four seats.
        for (std::size_t from = 0; from <= winners.size();) {
            const std::size_t to = std::min(winners.find(" ve ", from), winners.size());
            EXPECT_NE(sentence->Text->GetText().find(winners.substr(from, to - from)),
                      std::string::npos)
                << sentence->Text->GetText();
            from = to + 4;
        }
        if (!pictures.empty()) Picture(pictures + "result.png");

        // The end panel's accept makes the table idle; the next game's countdown follows.
        const int before = countdowns;
        Get<table::GameIdleSignal>()->Dispatch();
        ASSERT_TRUE(PumpUntil([&] { return countdowns > before; }, std::chrono::seconds(30)))
            << "no next countdown";
        EXPECT_TRUE(Shown<table::IngameView>());
    }

    // The cases a whole game has to show at least once.
    void ExpectEveryCase() {
        EXPECT_GE(statuses["get"], 1) << "a capture";
        EXPECT_GE(statuses["kolvar"], 1) << "a kolvar capture";
        EXPECT_GE(received["$MC"], 1) << "the hidden middle cards revealed";
        EXPECT_GE(lastCardSweeps, 1) << "the last-card sweep";
    }

    // A game on given decks: its hands, six deals in all, and each capture made by one of the
    // seats meant to make it.
    struct Made {
        std::vector<int> seats;
        const char* status;
        const char* what;
    };
    void ExpectScriptedGame(int handsPlayed, const std::vector<Made>& made) {
        ExpectEveryCase();
        EXPECT_EQ(hands, handsPlayed);
        EXPECT_EQ(received["$SMC"] + hands, 6) << "six deals";
        for (const Made& m : made) {
            int n = 0;
            for (int seat : m.seats) n += bySeat[{seat, m.status}];
            EXPECT_GE(n, 1) << m.what;
        }
    }

    int controlId = 0;
    std::string tableName;
    table::IngameView* screen = nullptr;
    std::shared_ptr<table::IIngameModel> model;
    std::map<std::string, int> received, statuses;
    std::map<std::pair<int, std::string>, int> bySeat;  // captures by seat and status
    std::map<int, int> kolvarsBySide;                   // this hand's, by seat parity
    int lastCardSweeps = 0, hands = 0, countdowns = 0, comparisons = 0, myPlays = 0;
    bool capturePictured = false, kolvarSeen = false, kolvarPictured = false;
    gameserver::SFSObjectPtr chips;  // the last "cup": each seat's chips as the badges show them
    gameserver::SFSObjectPtr finish;
};

TEST_F(WholeGameE2ETest, TwoSeatsFromSignInToTheResultAndTheNextCountdown) {
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots(2, 4));
    ASSERT_NO_FATAL_FAILURE(PlayAGame(2, "game-"));
    ExpectEveryCase();
    EXPECT_GT(comparisons, 20);
}

// One scripted hand against a robot, dealt by my seat 1: I make the first capture (the hidden
// cards are shown to the capturing side only), both sides make captures and kolvars, I sweep the
// last cards, and the hand gives me the game.
TEST_F(WholeGameE2ETest, TwoSeatsWithAScriptedDeck) {
    const server::Json deck = server::Json::parse(R"([[
        6, 22, 36, 39, 19, 10, 16, 50, 23, 25, 41, 4, 18, 21, 42, 51, 47, 33, 7, 1, 8, 52, 40, 27,
        17, 15, 44, 43, 34, 9, 24, 3, 37, 12, 29, 49, 38, 30, 2, 20, 48, 14, 28, 35, 5, 45, 31, 32,
        26, 11, 46, 13]])");
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots(2, 4, deck));
    ASSERT_EQ(model->Slot(), 1);
    ASSERT_NO_FATAL_FAILURE(PlayAGame(2, ""));
    ExpectScriptedGame(1, {{{2}, "get", "a capture by the robot"},
                           {{1}, "get", "a capture of mine"},
                           {{1}, "kolvar", "a kolvar of mine"},
                           {{2}, "kolvar", "the robot's kolvar"}});
    EXPECT_EQ(finish->GetUtfString("userName"), screen->PlayerBottom->UsernameText->GetText());
}

// Two scripted hands, from the local player's seat 1 (partner 3, robots in 2 and 4). The first,
// dealt by seat 1: the partner makes the first capture (onto my stack, the hidden cards shown), I
// make a kolvar and a capture, an opponent a kolvar (the row of the right-hand stack), and the
// last cards are swept; nobody reaches 21 yet. The second, dealt by seat 2, wins my side the game:
// six deals in all.
TEST_F(WholeGameE2ETest, PairsAtFourSeatsWithScriptedDecks) {
    const server::Json decks = server::Json::parse(R"([
        [49, 38, 13, 6, 4, 24, 8, 41, 31, 3, 9, 46, 5, 29, 51, 1, 14, 18, 45, 2, 27, 36, 37, 12,
         30, 22, 26, 39, 33, 42, 32, 17, 44, 28, 48, 15, 40, 7, 43, 10, 11, 21, 50, 47, 25, 19,
         52, 20, 16, 35, 23, 34],
        [48, 49, 26, 30, 25, 38, 12, 21, 29, 7, 43, 34, 36, 35, 5, 44, 2, 20, 15, 19, 23, 1, 3,
         22, 10, 14, 51, 46, 52, 11, 45, 18, 28, 31, 24, 40, 39, 13, 27, 16, 47, 6, 32, 42, 9,
         8, 17, 37, 4, 41, 50, 33]])");
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots(4, 4, decks));
    ASSERT_EQ(model->Slot(), 1);
    ASSERT_NO_FATAL_FAILURE(PlayAGame(4, "pairs-"));
    ExpectScriptedGame(2, {{{3}, "get", "a capture by the partner"},
                           {{1}, "get", "a capture of mine"},
                           {{1}, "kolvar", "a kolvar of mine"},
                           {{2, 4}, "kolvar", "an opponent's kolvar"}});
    // My side won: my name comes first among the winners, then my partner's (a robot, which
    // the seat shows as "Bot").
    const std::string winners = finish->GetUtfString("userName");
    EXPECT_TRUE(winners.starts_with(screen->PlayerBottom->UsernameText->GetText() + " ve "))
        << winners;
}

TEST_F(WholeGameE2ETest, PairsAtFourSeatsSeededToTheEnd) {
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots(4, 7));
    ASSERT_NO_FATAL_FAILURE(PlayAGame(4, ""));
}

}  // namespace
}  // namespace kolvar::app::testing
