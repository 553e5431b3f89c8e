// Coming back to a running hand: a guest plays a scripted hand against a robot until both sides
// have made a kolvar capture, then loses the game connection (or the whole client restarts on
// the same stores), signs in again by itself, is taken back to the same seat through the home
// screen's resume target, and the board laid out from the server's snapshot shows what the live
// board showed before the loss. Then the hand is played to its end.
//
// The server's clock only moves when the test advances it, so the robot that stands in for the
// absent player does not play while the client is away.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cardgame/CardView.h"
#include "cardgame/GameViewMediator.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertView.h"
#include "lobby/HomeView.h"
#include "lobby/StartingView.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/TableRoadFixture.h"

namespace kolvar::app::testing {
namespace {

using cardgame::CardView;
using Pos = table::IngamePlayerPosition;

// Seat 1 deals, so the robot (seat 2) leads. First deal: the robot takes the open 5 with its 5;
// I lay a 7 alone and the robot makes a kolvar with its 7; I lay a 9, the robot its lowest card
// (2) on it, I take the two with my 2; the robot lays its 4 alone and my 4 makes a kolvar.
// Second deal: the robot lays its 3 alone, and the turn is mine.
std::vector<int> ScriptedDeck() {
    std::vector<int> deck = {18, 20, 2,  4,    // the robot's first cards
                             7,  9,  15, 17,   // mine
                             49, 51, 52, 5,    // three face down and the open 5
                             3,  6,  8,  10,   // the robot's second deal
                             19, 21, 23, 12};  // mine
    std::vector<int> rest;
    for (int v = 1; v <= 52; ++v)
        if (std::find(deck.begin(), deck.end(), v) == deck.end()) rest.push_back(v);
    deck.insert(deck.end(), rest.begin(), rest.end());
    return deck;
}
const std::vector<int> kMyFirstPlays = {7, 9, 15, 17};

const BoardPicture kBeforeTheDrop = [] {
    BoardPicture b;
    b.seat = 1;
    b.hand = {12, 19, 21, 23};
    b.centre = {3};
    b.centrePlaces = {{5, 30}};  // where the robot at the top lays its cards
    b.myStack = 3;               // 9, 2, 2; the kolvar's 4 in the row, the other 4 gone
    b.myRow = {4};
    b.theirStack = 5;  // the open 5, the three face-down cards, the robot's 5
    b.theirRow = {7};
    b.deck = 32;
    b.active = 1;
    return b;
}();

class RejoinE2ETest : public TableRoadFixture {
protected:
    void Listen() {
        Get<connection::SmartFoxExtensionResponseSignal>()->AddListener(
            [&](const std::string& cmd, const gameserver::SFSObjectPtr& p,
                const gameserver::EventPtr&) {
                ++received[cmd];
                if (!p) return;
                if (cmd == "$PC") ++statuses[p->GetUtfString("status")];
                if (cmd == "$SFC" && !p->GetBool("FRS")) snapshot = p;
            });
    }

    // Pumps until `done`, advancing the server's clock while the turn is the robot's or no hand
    // runs yet, so robots play and countdowns end; `play` is asked at each of my turns.
    template <typename Done, typename Play>
    bool Drive(Done done, Play play, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        int quiet = 0;
        return PumpUntil(
            [&] {
                if (done()) return true;
                if (MyTurnOnAnIdleBoard()) {
                    play();
                    quiet = 0;
                    return false;
                }
                auto model = Get<table::IIngameModel>();
                if (model->ActiveSlot() != model->Slot() && ++quiet >= 10) {
                    quiet = 0;
                    AdvanceServer(250);
                }
                return false;
            },
            limit);
    }
    // Taps a card of my hand: lift, then play.
    void Tap(int value) {
        auto* board = Board();
        for (CardView* c : board->CardsAt(Pos::Bottom))
            if (c->Card.Value == value) {
                board->OnCardClicked(*c, false);
                board->OnCardClicked(*c, false);
                ++myPlays;
                return;
            }
        ADD_FAILURE() << "card " << value << " is not in my hand";
    }

    // Signs in, sits down at a robot table with the scripted deck and plays until both sides
    // have a kolvar and the second deal's turn is mine.
    void PlayUpToTheSecondDeal() {
        ASSERT_NO_FATAL_FAILURE(SignInAsNewGuest());
        Listen();
        ASSERT_NO_FATAL_FAILURE(EnterTheSalon());
        ASSERT_NO_FATAL_FAILURE(TakeASeat());
        ASSERT_EQ(Get<table::IIngameModel>()->Slot(), 1) << "the scripted deck deals to seat 1";
        ASSERT_TRUE(Table({{"do", "deck"}, {"deck", ScriptedDeck()}})["ok"]);
        ASSERT_TRUE(Table({{"do", "robots"}})["ok"]);
        std::size_t next = 0;
        ASSERT_TRUE(Drive(
            [&] {
                return next == kMyFirstPlays.size() && received["$SMC"] == 1 &&
                       received["$PC"] == 9 && MyTurnOnAnIdleBoard();
            },
            [&] {
                if (next < kMyFirstPlays.size()) Tap(kMyFirstPlays[next++]);
            }))
            << received["$PC"] << " plays";
        ASSERT_EQ(statuses["kolvar"], 2) << "a kolvar each";
        ASSERT_EQ(statuses["get"], 2);
    }

    // What the server holds, in the board's terms: one card of each kolvar lies in the row and
    // the card that made it is gone, so a side's stack holds its captures less two per kolvar.
    BoardPicture ExpectedFromTheServer(const BoardPicture& shown) {
        const server::Json t = Table({{"do", "read"}});
        BoardPicture b = shown;
        b.centre = t["centre"].get<std::vector<int>>();
        b.hiddenCentre = static_cast<int>(t["hidden"].size());
        b.deck = t["remaining"].get<int>();
        b.active = t["active"].get<int>();
        for (const auto& s : t["seats"]) {
            const int seat = s["seat"].get<int>();
            const int captured = s["captured"].get<int>();
            if (seat == b.seat) {
                b.hand = s["hand"].get<std::vector<int>>();
                std::sort(b.hand.begin(), b.hand.end());
                b.myStack = captured - 2 * static_cast<int>(b.myRow.size());
            } else {
                b.theirStack = captured - 2 * static_cast<int>(b.theirRow.size());
            }
        }
        return b;
    }

    // Plays the rest of the hand: a capture when the hand has one, else the first card.
    void PlayToTheEndOfTheHand() {
        ASSERT_TRUE(
            Drive([&] { return received["$PC"] >= 48; },
                  [&] {
                      const auto centre = Table({{"do", "read"}})["centre"].get<std::vector<int>>();
                      auto hand = Board()->CardsAt(Pos::Bottom);
                      if (hand.empty()) return;
                      int value = hand.front()->Card.Value;
                      for (CardView* c : hand)
                          if (!centre.empty() && Rank(c->Card.Value) == Rank(centre.back()))
                              value = c->Card.Value;
                      Tap(value);
                  },
                  std::chrono::seconds(120)))
            << received["$PC"] << " plays";
        EXPECT_EQ(received["$MNA"], 0) << "every tapped card was mine to play";
        EXPECT_EQ(received["$SMC"], 5) << "six deals";
    }

    // Reads the board at my turn, loses the client, and waits until it sits at the same seat
    // again with the board laid out from the snapshot.
    template <typename Drop>
    void DropAndComeBack(Drop drop) {
        const BoardPicture before = ReadBoard();
        BoardPicture expected = kBeforeTheDrop;
        expected.myChips = before.myChips;
        expected.theirChips = before.theirChips;
        EXPECT_EQ(before, expected) << "the live board";
        EXPECT_EQ(before, ExpectedFromTheServer(before)) << "the live board against the server";
        EXPECT_FALSE(before.myChips.empty());
        Picture("rejoin-before-the-drop.png");

        const std::string shownBefore = ShownNow();
        snapshot.reset();
        const int pickedTypes = received["$PGT"];
        drop();
        // The stand-in robot holds the seat meanwhile (and does not play: the clock stands).
        ASSERT_TRUE(PumpUntil([&] {
            return Table({{"do", "read"}})["seats"][0]["robot"] == true;
        })) << "the seat is not held";
        ASSERT_TRUE(PumpUntil([&] {
            return snapshot && Shown<table::IngameView>() && MyTurnOnAnIdleBoard() &&
                   ReadBoard().hand.size() == before.hand.size();
        })) << "not back at the table: "
            << ReadBoard() << "\n"
            << LogTail();
        const auto seat = Table({{"do", "read"}})["seats"][0];
        EXPECT_EQ(seat["robot"], false) << "the stand-in robot went";
        EXPECT_EQ(seat["heldFor"], "");
        EXPECT_EQ(received["$PGT"], pickedTypes + 1) << "the resume target's game type";
        EXPECT_EQ(Get<table::IIngameModel>()->Slot(), before.seat);
        EXPECT_EQ(ReadBoard(), before) << "the board laid out from the snapshot";
        // Past the resume cover's time: the same screens as before the drop, none over them.
        loop.Advance(6.0);
        EXPECT_EQ(ShownNow(), shownBefore);
        EXPECT_FALSE(Covering(Shown<framework::LoadingView>())) << "the busy overlay";
        EXPECT_FALSE(Covering(Shown<lobby::StartingView>())) << "the resume cover";
        EXPECT_EQ(ReadBoard(), before) << "the board a while later";
        Picture("rejoin-after-the-drop.png");
    }

    // The client's last log lines, for a failure's message.
    std::string LogTail() {
        std::string out;
        auto lines = logs.Lines();
        for (std::size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i)
            out += lines[i].text + "\n";
        return out;
    }
    std::map<std::string, int> received, statuses;
    gameserver::SFSObjectPtr snapshot;
    int myPlays = 0;
};

// Both ways of coming back: the server closes the socket mid-hand, or the whole client is torn
// down and built again on the same stores (the stored guest signs in again).
TEST_F(RejoinE2ETest, AfterAConnectionLossTheSnapshotLaysOutTheSameBoard) {
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheSecondDeal());
    const std::string me = connection::ConnectionRegistry::SmartFoxService.lock()->Me()->Name();
    ASSERT_NO_FATAL_FAILURE(DropAndComeBack([&] {
        ASSERT_TRUE(Control({{"op", "set_fault"}, {"fault", "drop"}, {"user", me}})["ok"]);
    }));
    ASSERT_NO_FATAL_FAILURE(PlayToTheEndOfTheHand());
}

TEST_F(RejoinE2ETest, AfterARestartTheSnapshotLaysOutTheSameBoard) {
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheSecondDeal());
    ASSERT_NO_FATAL_FAILURE(DropAndComeBack([&] {
        RestartTheClient();
        Listen();
    }));
    ASSERT_NO_FATAL_FAILURE(PlayToTheEndOfTheHand());
    // The last sweep lands (and settles) before the next hand's deal clears the stacks.
    ASSERT_TRUE(PumpUntil([&] {
        const BoardPicture b = ReadBoard();
        return Board()->View->CenterCardContainer->Object().ChildCount() == 0 && b.myStack > 0;
    })) << ReadBoard();
    loop.AdvanceFrames(15);
    Picture("rejoin-hand-end.png");
}

}  // namespace
}  // namespace kolvar::app::testing
