// A whole game of Kolvar as a player lives it: a new guest (empty stores) signs in, reaches the
// home screen, sits down in a salon (play now at two seats; a new pairs table at four), robots
// take the other seats, the countdown runs and the game is played on the board to its end and the
// result sentence, then the next countdown starts. The local player taps its cards on the board
// (a capture when it can); the dealer is seeded or given the decks, so the game is the same every
// run. Whenever it is the local player's turn and the board is idle, what the board shows is
// compared with what the server holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cardgame/CardView.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "table/GameFinishedView.h"
#include "table/IngamePlayerView.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"
#include "tests/e2e/app/RobotGame.h"

namespace kolvar::app::testing {
namespace {

using cardgame::CardView;
using cardgame::GameViewMediator;
using Pos = table::IngamePlayerPosition;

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
    server::Json Scenario() const override { return RobotGame::Scenario(); }
    void MoreAreas(server::Zone& zone) override { RobotGame::InstallTable(zone); }
    void SetUp() override {
        InProcessServerFixture::SetUp();
        // Thousands of frames: only the pictures are drawn.
        if (renderer) renderer->SetDrawEachFrame(false);
        game.onPicture = [this](const std::string& name) { Picture(name); };
    }
    void Picture(const std::string& name) {
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / name)) << name;
    }
    void SitDownWithRobots(int seats, std::uint64_t seed, const server::Json& decks = {}) {
        ASSERT_EQ(game.SitDownWithRobots(seats, seed, decks), "");
    }

    table::IngamePlayerView* SeatWidget(Pos p) const {
        switch (p) {
            case Pos::Bottom:
                return game.screen->PlayerBottom.Get();
            case Pos::Left:
                return game.screen->PlayerLeft.Get();
            case Pos::Top:
                return game.screen->PlayerTop.Get();
            case Pos::Right:
                return game.screen->PlayerRight.Get();
            default:
                return nullptr;
        }
    }

    // The board at the local player's turn against the server's table. Captures lie on one stack
    // per side: at four seats the partner's go onto mine and both opponents' onto the right one.
    void CompareWithServer(GameViewMediator& board) {
        const server::Json t = game.Table({{"do", "read"}});
        const int me = game.model->Slot();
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
        EXPECT_EQ(CardsUnder(view->BottomCardStack->Object()), mine - game.kolvarsBySide[me % 2])
            << "my side's stack";
        EXPECT_EQ(CardsUnder(theirStack->Object()), theirs - game.kolvarsBySide[(me + 1) % 2])
            << "their stack";
        if (four) {
            EXPECT_EQ(CardsUnder(view->TopCardStack->Object()), 0) << "no partner's stack";
        }
        EXPECT_EQ(t["active"].get<int>(), me);
        // Every seat's badge shows its chips from the last play, each at its own place.
        for (int seat = 1; game.chips && seat <= static_cast<int>(t["seats"].size()); ++seat) {
            const auto* widget = SeatWidget(game.model->GetPosition(seat, -1));
            ASSERT_TRUE(widget && widget->Point.Get()) << "seat " << seat;
            EXPECT_EQ(widget->Point->FindInChildren<engine::Text>(true)->GetText(),
                      game.chips->GetUtfString("s" + std::to_string(seat)))
                << "seat " << seat << "'s chips";
        }
        ++comparisons;
    }

    // Plays until the game's end, tapping a card (lift, then play) at each turn and comparing
    // the board with the server's table first. Pictures are saved under `pictures` followed by
    // the moment's name, unless it is empty.
    void PlayToTheEnd(const std::string& pictures) {
        bool midPictured = false;
        game.onFrame = [&](GameViewMediator& board) {
            if (pictures.empty()) return;
            // A capture flying to its stack (not the first: its hidden cards cover it).
            if (!capturePictured && game.statuses["get"] >= 2 && !game.HiddenCardsShown() &&
                RobotGame::Sweeping(board)) {
                loop.AdvanceFrames(40);
                Picture(pictures + "capture-in-flight.png");
                capturePictured = true;
            }
            if (game.kolvarSeen && !kolvarPictured && !board.Queue().Running()) {
                Picture(pictures + "kolvar-row.png");
                kolvarPictured = true;
            }
        };
        game.onMyTurn = [&](GameViewMediator& board) {
            CompareWithServer(board);
            if (!pictures.empty() && !midPictured && game.received["$PC"] >= 20) {
                Picture(pictures + "mid-hand.png");
                midPictured = true;
            }
        };
        ASSERT_TRUE(game.PlayToTheEnd()) << game.received["$PC"] << " plays";
        game.onFrame = game.onMyTurn = nullptr;
    }

    // The game from the countdown to the result and the next countdown.
    void PlayAGame(int seats, const std::string& pictures) {
        ASSERT_TRUE(PumpUntil([&] { return game.countdowns > 0; })) << "no countdown";
        ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(pictures));

        const int dealsPerHand = seats == 2 ? 6 : 3;
        EXPECT_EQ(game.received["$MNA"], 0) << "every tapped card was the player's to play";
        EXPECT_GE(game.hands, 1);
        EXPECT_EQ(game.received["$SMC"], (dealsPerHand - 1) * game.hands)
            << "every deal of each hand";
        EXPECT_EQ(game.received["$PC"], 48 * game.hands);
        EXPECT_EQ(game.myPlays, 48 / seats * game.hands);
        EXPECT_GT(comparisons, 10);

        // The result: the end panel and the sentence naming the winners.
        const std::string winners = game.finish->GetUtfString("userName");
        EXPECT_FALSE(winners.empty());
        auto cardViews = game.CardViews();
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
        ASSERT_TRUE(game.StartNextGame()) << "no next countdown";
        EXPECT_TRUE(Shown<table::IngameView>());
    }

    // The cases a whole game has to show at least once.
    void ExpectEveryCase() {
        EXPECT_GE(game.statuses["get"], 1) << "a capture";
        EXPECT_GE(game.statuses["kolvar"], 1) << "a kolvar capture";
        EXPECT_GE(game.received["$MC"], 1) << "the hidden middle cards revealed";
        EXPECT_GE(game.lastCardSweeps, 1) << "the last-card sweep";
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
        EXPECT_EQ(game.hands, handsPlayed);
        EXPECT_EQ(game.received["$SMC"] + game.hands, 6) << "six deals";
        for (const Made& m : made) {
            int n = 0;
            for (int seat : m.seats) n += game.bySeat[{seat, m.status}];
            EXPECT_GE(n, 1) << m.what;
        }
    }

    RobotGame game{*this};
    int comparisons = 0;
    bool capturePictured = false, kolvarPictured = false;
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
    ASSERT_EQ(game.model->Slot(), 1);
    ASSERT_NO_FATAL_FAILURE(PlayAGame(2, ""));
    ExpectScriptedGame(1, {{{2}, "get", "a capture by the robot"},
                           {{1}, "get", "a capture of mine"},
                           {{1}, "kolvar", "a kolvar of mine"},
                           {{2}, "kolvar", "the robot's kolvar"}});
    EXPECT_EQ(game.finish->GetUtfString("userName"),
              game.screen->PlayerBottom->UsernameText->GetText());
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
    ASSERT_EQ(game.model->Slot(), 1);
    ASSERT_NO_FATAL_FAILURE(PlayAGame(4, "pairs-"));
    ExpectScriptedGame(2, {{{3}, "get", "a capture by the partner"},
                           {{1}, "get", "a capture of mine"},
                           {{1}, "kolvar", "a kolvar of mine"},
                           {{2, 4}, "kolvar", "an opponent's kolvar"}});
    // My side won: my name comes first among the winners, then my partner's, a robot, named as
    // its seat at the top names it.
    const std::string winners = game.finish->GetUtfString("userName");
    EXPECT_EQ(winners, game.screen->PlayerBottom->UsernameText->GetText() + " ve " +
                           game.screen->PlayerTop->UsernameText->GetText());
    EXPECT_EQ(game.screen->PlayerTop->ChipsText->GetText(), "Bot");
}

TEST_F(WholeGameE2ETest, PairsAtFourSeatsSeededToTheEnd) {
    ASSERT_NO_FATAL_FAILURE(SitDownWithRobots(4, 7));
    ASSERT_NO_FATAL_FAILURE(PlayAGame(4, ""));
}

}  // namespace
}  // namespace kolvar::app::testing
