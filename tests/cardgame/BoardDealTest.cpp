// Dealing, laying out snapshots and restoring a running hand on the card table board.

#include <algorithm>
#include <cmath>

#include "tests/cardgame/BoardFixture.h"

namespace kolvar::cardgame::testing {
namespace {

class BoardDealTest : public BoardFixture {};

TEST_F(BoardDealTest, FirstDealLeavesTheDeckSeatBySeatAndEndsWithTheNextSeatActive) {
    struct Case {
        std::int32_t seats;
        std::size_t deckAfter;
        double end;
    };
    for (const Case& c : {Case{2, 40, 1.8}, Case{4, 32, 2.4}}) {
        SCOPED_TRACE(c.seats);
        TearDown();
        SetUp();
        Build(c.seats, 1);
        GameViewMediator& board = OpenBoard();
        Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 1, {5}));
        EXPECT_TRUE(board.Queue().Running());
        EXPECT_EQ(ingame->ActiveSlot(), -1);
        // The active seat's four cards leave at 0.10 to 0.25 s and land 0.2 s later.
        Advance(0.28);
        EXPECT_EQ(ChildrenOf(board.View->Dealer), 52u);
        Advance(0.2);
        EXPECT_EQ(ChildrenOf(board.View->Dealer), 48u);
        Advance(c.end - 0.58);
        EXPECT_EQ(ChildrenOf(board.View->Dealer), c.deckAfter);
        EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(Values(Pos::None), (std::vector<std::int32_t>{5}));
        EXPECT_TRUE(board.Queue().Running()) << "the deal's action ends at " << c.end << " s";
        EXPECT_EQ(ingame->ActiveSlot(), -1);
        Advance(0.15);
        EXPECT_FALSE(board.Queue().Running());
        EXPECT_EQ(ingame->ActiveSlot(), 1);
        EXPECT_GE(started, 2) << "at the start of the snapshot and again 0.5 s later";
        EXPECT_GE(std::count(sounds.begin(), sounds.end(), "CardDeal"), 2);
    }
}

TEST_F(BoardDealTest, TwoSeatFirstDealTimeline) {
    Build(2, 1);
    GameViewMediator& board = OpenBoard();
    Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 2, {5}));
    // (time, cards left in the deck, desk shown, hand shown)
    struct Point {
        double at;
        std::size_t deck;
        bool desk, hand;
    };
    const Point points[] = {
        {0.29, 52, false, false}, {0.46, 48, false, false}, {0.59, 48, false, false},
        {0.76, 44, false, false}, {0.88, 44, false, false}, {0.93, 43, true, false},
        {1.07, 40, true, false},  {1.28, 40, true, false},  {1.33, 40, true, true}};
    double now = 0;
    for (const Point& p : points) {
        Advance(p.at - now);
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_EQ(ChildrenOf(board.View->Dealer), p.deck);
        EXPECT_EQ(!Values(Pos::None).empty(), p.desk);
        EXPECT_EQ(!Values(Pos::Bottom).empty(), p.hand);
    }
    Advance(1.78 - now);
    EXPECT_EQ(ingame->ActiveSlot(), -1);
    Advance(0.05);
    EXPECT_EQ(ingame->ActiveSlot(), 2);
}

TEST_F(BoardDealTest, LaterDealOfTwoSeatsTakesEightCardsAndEndsAfterOnePointFiveSeconds) {
    Build(2, 1);
    GameViewMediator& board = OpenBoard();
    Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 1, {5}));
    Advance(2.0);
    // The hand was played out.
    board.ClearCards(Pos::Bottom);
    Get<KolvarSetMyCardsSignal>()->Dispatch({6, 7, 8, 9}, 2);
    Advance(1.0);  // queued after 1 s
    Frames(2);
    EXPECT_TRUE(board.Queue().Running());
    Advance(1.4);
    EXPECT_TRUE(board.Queue().Running());
    EXPECT_EQ(ChildrenOf(board.View->Dealer), 32u);
    EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{6, 7, 8, 9}));
    Advance(0.15);
    EXPECT_FALSE(board.Queue().Running());
    EXPECT_EQ(ingame->ActiveSlot(), 2);
}

TEST_F(BoardDealTest, APlayRightBehindALaterDealComesAfterItAndKeepsTheTurnItGives) {
    // A robot without delay: the server sends the new hands and the robot's card in one go.
    for (bool firstOfHand : {false, true}) {
        SCOPED_TRACE(firstOfHand ? "next hand's first deal" : "later deal");
        TearDown();
        SetUp();
        Build(2, 1);
        GameViewMediator& board = OpenBoard();
        Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 2, {5}));
        Advance(2.0);
        board.ClearCards(Pos::Bottom);
        if (firstOfHand)
            Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({6, 7, 8, 9}, 2, {10}));
        else
            Get<KolvarSetMyCardsSignal>()->Dispatch({6, 7, 8, 9}, 2);
        Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 20, 1));
        Advance(0.9);
        const auto early = CentreValues();
        EXPECT_EQ(std::count(early.begin(), early.end(), 20), 0)
            << "the robot's card waits for the deal";
        Advance(3.0);
        EXPECT_FALSE(board.Queue().Running());
        EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{6, 7, 8, 9}));
        EXPECT_EQ(CentreValues().back(), 20);
        EXPECT_EQ(ingame->ActiveSlot(), 1) << "the turn is the local player's after that play";
    }
}

TEST_F(BoardDealTest, SnapshotWithFirstCardsNotTakenLaysThreeFaceDownCardsAndTwoOpenOnes) {
    Build(4, 1);
    GameViewMediator& board = OpenBoard();
    auto s = FirstDeal({1, 2, 3, 4}, 3, {20, 21});
    auto running = std::make_shared<GameDetailsVO>(*s);
    running->FirstTime = false;
    running->RemainingCards = 20;
    Get<KolvarSetFirstCardsSignal>()->Dispatch(running);
    Advance(1.0);
    EXPECT_FALSE(board.Queue().Running());
    EXPECT_EQ(ingame->ActiveSlot(), 3);
    EXPECT_EQ(ChildrenOf(board.View->Dealer), 20u);
    std::vector<engine::Vector2> faceDown;
    engine::SceneObject& centre = board.View->CenterCardContainer->Object();
    for (std::size_t i = 0; i < centre.ChildCount(); ++i)
        if (auto* c = centre.Child(i)->Find<CardView>(); c && c->Card.Value == 0)
            faceDown.push_back(c->Rect().AnchoredPosition());
    ASSERT_EQ(faceDown.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(faceDown[k].x, -90.0f + 30.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(faceDown[k].y, 0.0f);
    }
    const auto desk = board.CardsAt(Pos::None);
    ASSERT_EQ(desk.size(), 2u);
    EXPECT_FLOAT_EQ(desk[0]->Rect().AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(desk[0]->Rect().LocalRotation(), 0.0f) << "the open card lies unturned";
    // The second was laid by the seat before the one to play (seat 2), and lies at its place.
    const auto at = GameViewMediator::CenterCardPosition(ingame->GetPosition(2, -1));
    EXPECT_FLOAT_EQ(desk[1]->Rect().AnchoredPosition().x, at.x);
    EXPECT_FLOAT_EQ(desk[1]->Rect().AnchoredPosition().y, at.y);
    EXPECT_LE(std::fabs(desk[1]->Rect().LocalRotation() -
                        GameViewMediator::CenterCardRotation(ingame->GetPosition(2, -1))),
              15.0f);
}

TEST_F(BoardDealTest, RestoredCapturesLieOnTheLocalSideWithoutAnimationOrSound) {
    Build(2, 1);
    auto s = std::make_shared<GameDetailsVO>();
    s->OwnCards = {2, 3};
    s->DeskCards = {30};
    s->RemainingCards = 10;
    s->LastCard = 44;
    s->OwnKolvar = {7};
    s->OwnCardsCount = 6;  // every captured card: the kolvar's two and four more
    s->NextSlot = 2;
    s->FirstTime = true;  // a stored snapshot is laid out even when it began a hand
    model->SetGameDetails(s);
    GameViewMediator& board = OpenBoard();
    EXPECT_EQ(KolvarRow(board.View->BottomCardStack), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(StackCards(board.View->BottomCardStack), 4u);
    EXPECT_EQ(StackCards(board.View->TopCardStack), 0u);
    EXPECT_EQ(ChildrenOf(board.View->Dealer), 10u) << "the face-up bottom card and nine";
    EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(model->GameDetails(), nullptr);
    for (const char* clip : {"CardSweep", "Kolvar", "CardDeal"})
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), clip), 0) << clip;
    Advance(0.6);
    EXPECT_EQ(ingame->ActiveSlot(), 2);
}

// What a person sees of a hand: the cards of each place, the deck, the stacks and their rows.
struct BoardPicture {
    std::vector<std::int32_t> hand, centreCards;
    std::size_t deck, bottomStack, topStack, centre;
    std::vector<std::int32_t> bottomRow, topRow;
    bool operator==(const BoardPicture&) const = default;
};

TEST_F(BoardDealTest, RestoringARunningHandFromItsSnapshotShowsTheSameBoard) {
    Build(2, 1);
    auto picture = [this] {
        GameViewMediator& b = *Board();
        return BoardPicture{Values(Pos::Bottom),
                            CentreValues(),
                            ChildrenOf(b.View->Dealer),
                            StackCards(b.View->BottomCardStack),
                            StackCards(b.View->TopCardStack),
                            ChildrenOf(b.View->CenterCardContainer),
                            KolvarRow(b.View->BottomCardStack),
                            KolvarRow(b.View->TopCardStack)};
    };
    OpenBoard();
    Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 2, {5}, 44));
    Advance(2.0);
    // The opponent takes the centre (three face-down cards and the open one) with a five.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 18, 1, "get"));
    Advance(2.0);
    // I play the ace of spades onto the empty centre, the opponent makes a kolvar on it with
    // the ace of hearts, and I lay my two alone.
    auto play = [this](std::int32_t value) {
        for (auto* c : Board()->CardsAt(Pos::Bottom))
            if (c->Card.Value == value) {
                Board()->OnCardClicked(*c, false);
                Board()->OnCardClicked(*c, false);
            }
    };
    play(1);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 1, 2));
    Advance(1.5);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 14, 1, "kolvar"));
    Advance(2.5);
    play(2);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 2, 2));
    Advance(1.5);
    const BoardPicture before = picture();
    EXPECT_EQ(before.hand, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(before.topStack, 5u) << "the first capture; the kolvar's ace that made it is gone";
    EXPECT_EQ(before.topRow, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(before.centre, 1u);

    // The player leaves and comes back: the new board lays out the server's snapshot.
    Get<table::DestroyGameSignal>()->Dispatch();
    Frames(1);
    auto s = std::make_shared<GameDetailsVO>();
    s->OwnCards = {3, 4};
    s->DeskCards = {2};
    s->LastCard = 44;
    s->RemainingCards = 40;
    s->OppenentKolvar = {1};
    s->OppenentCardsCount = 7;  // the server counts both cards of the kolvar
    s->NextSlot = 2;
    model->SetGameDetails(s);
    OpenBoard();
    Advance(0.6);
    BoardPicture after = picture();
    EXPECT_EQ(after, before);
    EXPECT_EQ(ingame->ActiveSlot(), 2);

    // A later snapshot of the same hand replaces the board instead of adding a second deck.
    Get<KolvarSetFirstCardsSignal>()->Dispatch(s);
    Advance(1.0);
    Frames(2);
    Advance(0.6);
    after = picture();
    EXPECT_EQ(after, before);
}

// A card laid on the table lies at the place of the seat that laid it. The snapshot does not say
// who laid its open cards; the board laid out again from it must still show each where the live
// board put it (a 60 px jump of the open card after coming back, otherwise).
TEST_F(BoardDealTest, OpenCardsLaidOutAgainLieWhereTheSeatsThatLaidThemPutThem) {
    struct Play {
        std::int32_t seat, card;
        const char* status = "";
    };
    struct Case {
        const char* name;
        std::int32_t seats, firstTurn;
        std::vector<Play> plays;
        std::vector<std::int32_t> desk;  // the open cards the server then holds, bottom to top
        bool firstCardsTaken;
    };
    const std::vector<Case> cases = {
        {"I lay onto the dealt card", 2, 1, {{1, 2}}, {5, 2}, false},
        {"the opponent lays after my capture", 2, 1, {{1, 18, "get"}, {2, 20}}, {20}, true},
        {"two seats lay onto the dealt card", 4, 3, {{3, 20}, {4, 21}}, {5, 20, 21}, false},
        {"every seat lays after a capture",
         4,
         2,
         {{2, 31, "get"}, {3, 20}, {4, 21}, {1, 2}},
         {20, 21, 2},
         true},
    };
    auto places = [this] {
        std::vector<std::pair<int, int>> out;
        engine::SceneObject& centre = Board()->View->CenterCardContainer->Object();
        for (std::size_t i = 0; i < centre.ChildCount(); ++i)
            if (auto* c = centre.Child(i)->Find<CardView>(); c && c->Card.Value != 0) {
                const auto at = c->Rect().AnchoredPosition();
                out.emplace_back(static_cast<int>(std::lround(at.x)),
                                 static_cast<int>(std::lround(at.y)));
            }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(c.seats, 1);
        OpenBoard();
        Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({18, 2, 3, 4}, c.firstTurn, {5}, 44));
        Advance(2.5);
        std::int32_t next = c.firstTurn;
        for (const Play& p : c.plays) {
            next = p.seat % c.seats + 1;
            if (p.seat == 1)
                for (auto* card : Board()->CardsAt(Pos::Bottom))
                    if (card->Card.Value == p.card) {
                        Board()->OnCardClicked(*card, false);
                        Board()->OnCardClicked(*card, false);
                        break;
                    }
            Get<KolvarCardPlayedSignal>()->Dispatch(Played(p.seat, p.card, next, p.status));
            Advance(2.0);
        }
        ASSERT_EQ(CentreValues().size() - (c.firstCardsTaken ? 0 : 3), c.desk.size());
        const auto live = places();
        const auto hand = Values(Pos::Bottom);

        Get<table::DestroyGameSignal>()->Dispatch();
        Frames(1);
        auto s = std::make_shared<GameDetailsVO>();
        s->OwnCards = hand;
        s->DeskCards = c.desk;
        s->FirstCardsTaken = c.firstCardsTaken;
        s->LastCard = 44;
        s->RemainingCards = 20;
        s->NextSlot = next;
        model->SetGameDetails(s);
        OpenBoard();
        Advance(1.0);  // the dealt card slides in for 0.7 s
        EXPECT_EQ(places(), live);
    }
}

TEST_F(BoardDealTest, RevealedMiddleCardsOpenTheHiddenCardsView) {
    struct Case {
        std::vector<std::int32_t> cards;
        bool staysOpen;
    };
    for (const Case& c : {Case{{3, 16, 29}, true}, Case{{3, 16}, false}}) {
        SCOPED_TRACE(c.cards.size());
        TearDown();
        SetUp();
        Build(2, 1);
        OpenBoard();
        Get<KolvarShowMiddleCardsSignal>()->Dispatch(c.cards);
        ASSERT_EQ(model->HiddenCards().size(), c.cards.size());
        EXPECT_EQ(model->HiddenCards()[1].Value, 16);
        Frames(1);
        EXPECT_TRUE(views->Has<HiddenCardsView>());
        Advance(0.2);
        EXPECT_EQ(views->Has<HiddenCardsView>(), c.staysOpen);
    }
}

}  // namespace
}  // namespace kolvar::cardgame::testing
