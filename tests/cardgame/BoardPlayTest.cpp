// The hand, playing a card, played cards, captures and the queue's order on the board.

#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/UiTestDriver.h"
#include "table/IngameView.h"
#include "table/TableComponents.h"
#include "tests/cardgame/BoardFixture.h"

namespace kolvar::cardgame::testing {
namespace {

// Drives the board mostly through the signals the server side would raise and through direct calls
// to GameViewMediator, then moves time on with Advance or Frames and looks at the scene, the sent
// requests and the recorded sounds. Plays, captures and turn changes go through the board's queue
// one at a time, so many checks fall at a chosen moment between two steps. Tests start from
// Running, which leaves an idle queue and an empty sound list. Tests that loop over cases call
// TearDown and SetUp themselves to get a new board for each round.
class BoardPlayTest : public BoardFixture {
protected:
    // A running hand laid out at once: my cards, the centre, and the seat that moves.
    GameViewMediator& Running(std::int32_t seats, std::int32_t local,
                              std::vector<std::int32_t> mine, std::vector<std::int32_t> desk,
                              std::int32_t next) {
        Build(seats, local);
        GameViewMediator& board = OpenBoard();
        auto s = std::make_shared<GameDetailsVO>();
        s->OwnCards = std::move(mine);
        s->DeskCards = std::move(desk);
        s->RemainingCards = 20;
        s->NextSlot = next;
        // The same signal also carries a first deal. Filled in like this it is laid out within 0.6
        // s, while the deal in APlayArrivingDuringTheFirstDealWaitsForIt is still going after 1.75
        // s.
        Get<KolvarSetFirstCardsSignal>()->Dispatch(s);
        Advance(0.6);
        EXPECT_FALSE(board.Queue().Running());
        // Sounds from the layout are dropped, so later counts such as one "CardPlay" cover only
        // what the test itself causes.
        sounds.clear();
        return board;
    }
    // Seats in the order they became active; -1 stands for the time when nobody has the turn, as
    // while a card flies. Nothing empties the list between rounds of a looping test.
    std::vector<std::int32_t> activeSeats;
    // Call it after the board is open and, if the starting turn should not be recorded, after
    // Running. In the first-deal test it is called before the deal, so the list there begins with
    // seat 2.
    void RecordTurns() {
        Get<table::IngameActiveSlotChangedSignal>()->AddListener(
            [this](std::int32_t seat, Pos) { activeSeats.push_back(seat); });
    }
};

TEST_F(BoardPlayTest, TheFanOfOneToFourCardsAndAfterAPlay) {
    struct Case {
        std::size_t count;
        std::vector<float> x, y, turn;
    };
    // Neighbours in the middle stand 85 apart, but the outer steps of four cards are only 65:
    // 107.5 - 42.5. The turn changes by 3 per card around zero, so four cards give 4.5, 1.5, -1.5,
    // -4.5. From three cards on, the two outermost sit 5 lower.
    const Case cases[] = {
        {1, {0}, {0}, {0}},
        {2, {-42.5f, 42.5f}, {0, 0}, {1.5f, -1.5f}},
        {3, {-85, 0, 85}, {-5, 0, -5}, {3, 0, -3}},
        {4, {-107.5f, -42.5f, 42.5f, 107.5f}, {-5, 0, 0, -5}, {4.5f, 1.5f, -1.5f, -4.5f}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(::testing::Message() << c.count << " cards, index " << i);
            const auto p = GameViewMediator::FanPosition(Pos::Bottom, c.count, i, false);
            EXPECT_FLOAT_EQ(p.x, c.x[i]);
            EXPECT_FLOAT_EQ(p.y, c.y[i]);
            EXPECT_FLOAT_EQ(GameViewMediator::FanRotation(Pos::Bottom, c.count, i), c.turn[i]);
            // The last argument asks for the lifted position, which is 80 above the resting one:
            // an outer card of three goes from -5 to 75.
            EXPECT_FLOAT_EQ(GameViewMediator::FanPosition(Pos::Bottom, c.count, i, true).y,
                            c.y[i] + 80);
            // The hand at the top is a flat row, with neither the lowered ends nor the turn of the
            // bottom fan.
            EXPECT_FLOAT_EQ(GameViewMediator::FanPosition(Pos::Top, c.count, i, false).y, 0);
            EXPECT_FLOAT_EQ(GameViewMediator::FanRotation(Pos::Top, c.count, i), 0);
        }

    GameViewMediator& board = Running(2, 1, {1, 2, 3}, {}, 1);
    auto hand = board.CardsAt(Pos::Bottom);
    ASSERT_EQ(hand.size(), 3u);
    EXPECT_FLOAT_EQ(hand[0]->Rect().AnchoredPosition().x, -85);
    EXPECT_FLOAT_EQ(hand[2]->Rect().LocalRotation(), -3);
    // The first click lifts the middle card and the second plays it, so the two cards left must
    // close up from -85 and 85 to -42.5 and 42.5.
    board.OnCardClicked(*hand[1], false);
    board.OnCardClicked(*hand[1], false);
    Advance(0.7);
    // The list is fetched again because the old one still holds the card that has left the hand.
    hand = board.CardsAt(Pos::Bottom);
    ASSERT_EQ(hand.size(), 2u);
    EXPECT_FLOAT_EQ(hand[0]->Rect().AnchoredPosition().x, -42.5f);
    EXPECT_FLOAT_EQ(hand[1]->Rect().AnchoredPosition().x, 42.5f);
    EXPECT_FLOAT_EQ(hand[0]->Rect().LocalRotation(), 1.5f);
}

TEST_F(BoardPlayTest, TapsLiftAndPlayAndThePlaySendsWhatTheServerExpects) {
    // Seat 2 is to move while the local seat is 1, so the taps below can lift cards but not play
    // them.
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {}, 2);
    auto hand = board.CardsAt(Pos::Bottom);
    // Out of turn: the second tap resets the missed-move count, sends nothing, the card stays up.
    board.OnCardClicked(*hand[0], false);
    EXPECT_EQ(board.ClickedCard(), hand[0]);
    board.OnCardClicked(*hand[1], false);
    EXPECT_EQ(board.ClickedCard(), hand[1]) << "a tap on another card moves the lift";
    EXPECT_FALSE(hand[0]->Clicked);
    board.OnCardClicked(*hand[1], false);
    EXPECT_EQ(cleanCounts, 1);
    EXPECT_TRUE(SentPlays().empty());
    EXPECT_TRUE(hand[1]->Clicked);

    board.SetActiveSlot(1);
    // One tap is enough here: the card was left lifted by the taps out of turn.
    board.OnCardClicked(*hand[1], false);
    ASSERT_EQ(SentPlays(), (std::vector<std::pair<std::int32_t, bool>>{{2, false}}));
    // The play has to be the last thing sent; std::get throws if that entry holds another kind of
    // request.
    const auto& request = std::get<gameserver::ExtensionRequest>(smartFox->sent.back());
    EXPECT_EQ(request.room, rooms->game);
    EXPECT_EQ(request.params->GetInt("slotId"), 1);
    EXPECT_EQ(ingame->ActiveSlot(), -1) << "the turn goes at once";
    Advance(0.7);
    // The card is in the centre before any answer from the server has been dispatched, so the
    // flight starts from the tap alone.
    EXPECT_EQ(CentreValues(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CardPlay"), 1);

    // The move time runs out while a card is lifted: the first card in server order is played.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 2, 2));
    // The message before this one confirms the card already on the table; this one lets seat 2
    // move and hands the turn back to seat 1.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 20, 1));
    Advance(1.5);
    ASSERT_EQ(ingame->ActiveSlot(), 1);
    // The hand is now 1, 3, 4, so index 2 lifts card 4. The automatic play must still send card 1,
    // with the flag set to true.
    board.OnCardClicked(*board.CardsAt(Pos::Bottom)[2], false);
    Get<table::IngameAutoPlaySignal>()->Dispatch();
    Frames(2);
    EXPECT_EQ(SentPlays().back(), (std::pair<std::int32_t, bool>{1, true}));
    // One count came from the tap out of turn and one from the play by hand; the automatic play
    // adds none.
    EXPECT_EQ(cleanCounts, 2) << "an automatic play is no play by hand";
}

TEST_F(BoardPlayTest, PointerTravelsFromAPressDecideBetweenATapAndADrag) {
    struct Case {
        const char* what;
        float travel;  // layout units, up positive
        bool hovered;  // a mouse rests on the card before the press
        bool plays;
    };
    // Touch and mouse differ only for the pull downwards: 25 down plays a card under a finger but
    // not one the mouse was resting on. For both, 30 up is too short to play and 120 up is enough.
    const Case cases[] = {
        {"touch, no travel", 0, false, false}, {"touch, 30 up", 30, false, false},
        {"touch, 120 up", 120, false, true},   {"touch, 25 down", -25, false, true},
        {"mouse, no travel", 0, true, false},  {"mouse, 30 up", 30, true, false},
        {"mouse, 120 up", 120, true, true},    {"mouse, 25 down", -25, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        smartFox->sent.clear();
        GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {}, 1);
        CardView* card = board.CardsAt(Pos::Bottom)[1];
        auto& container = board.View->BottomCardContainer->Object().Rect();
        // Puts the pointer at the card's present position plus upBy, converted from the
        // container's space to world space. The handlers are called directly here, so the input
        // state has to be filled in by hand before Down and Up.
        auto press = [&](float upBy) {
            const auto local = card->Rect().AnchoredPosition();
            const auto world = container.LocalToWorld({local.x, local.y + upBy});
            engine::InputState::Current().Reset();
            engine::InputState::Current().BeginFrame({engine::InputEvent::Move(world.x, world.y)});
        };
        if (c.hovered) {
            board.OnCardPointerEvent(*card, CardViewPointerEventType::Enter);
            Advance(0.4);
        }
        // Read after the hover, so any shift the hover caused belongs to the starting point and
        // not to the travel.
        const float atPress = card->Rect().AnchoredPosition().y;
        press(0);
        board.OnCardPointerEvent(*card, CardViewPointerEventType::Down);
        Advance(0.4);
        // The pointer moves from where it went down; the card follows nothing.
        const float lifted = card->Rect().AnchoredPosition().y;
        // press measures from where the card is now, and it may have risen since Down. Taking that
        // rise off keeps the travel relative to the press: for a card gone from 0 to 80 and a
        // travel of 30, the offset is -50 and the pointer ends at 30.
        press(atPress + c.travel - lifted);
        board.OnCardPointerEvent(*card, CardViewPointerEventType::Up);
        EXPECT_EQ(!SentPlays().empty(), c.plays);
        engine::InputState::Current().Reset();
    }
}

TEST_F(BoardPlayTest, CapturesGoToTheStackOfTheCapturersSide) {
    // (seats, local seat, capturer) -> stack
    enum Stack { B, T, R };
    struct Case {
        std::int32_t seats, local, capturer;
        Stack stack;
    };
    // With two seats my captures go to the bottom and the other player's to the top. With four,
    // seats two apart share a side, so for local seat 1 seat 3 also fills the bottom stack while 2
    // and 4 fill the right one. Local seat 0 gives the same stacks for capturers 1 and 2 as local
    // seat 1.
    const Case cases[] = {
        {2, 1, 1, B}, {2, 1, 2, T}, {2, 2, 2, B}, {2, 2, 1, T}, {4, 1, 1, B},
        {4, 1, 3, B}, {4, 1, 2, R}, {4, 1, 4, R}, {4, 2, 2, B}, {4, 2, 4, B},
        {4, 2, 1, R}, {4, 3, 1, B}, {4, 4, 3, R}, {4, 0, 1, B}, {4, 0, 2, R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.seats << " seats, local " << c.local << ", capturer " << c.capturer);
        TearDown();
        SetUp();
        // My own capture plays a card from my hand.
        const bool mine = c.capturer == c.local;
        GameViewMediator& board = Running(
            c.seats, c.local, mine ? std::vector<std::int32_t>{17} : std::vector<std::int32_t>{},
            {30}, c.capturer);
        engine::RectTransform* expected = c.stack == B   ? board.View->BottomCardStack.Get()
                                          : c.stack == T ? board.View->TopCardStack.Get()
                                                         : board.View->RightCardStack.Get();
        EXPECT_EQ(board.StackOf(c.capturer), expected);
        // Sent as the next seat in the play and expected as the active seat once the capture is
        // over.
        const std::int32_t next = ingame->CalculateSlot(1, c.capturer, c.seats);
        Get<KolvarCardPlayedSignal>()->Dispatch(Played(c.capturer, 17, next, "get"));
        Advance(2.0);
        // Both cards change place: the played 17 and the 30 it took from the centre.
        EXPECT_EQ(StackCards(base::MakeHandle(expected)), 2u);
        EXPECT_TRUE(CentreValues().empty());
        EXPECT_EQ(ingame->ActiveSlot(), next);
    }
}

TEST_F(BoardPlayTest, AnOpponentsSpecialCaptureKeepsTheCentreCardFaceUpInItsRow) {
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {30}, 2);
    RecordTurns();
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 43, 1, "kolvar"));
    Frames(2);  // the expansion, then the flight starts
    Advance(0.3);
    Frames(2);  // the sweep starts
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Kolvar"), 1);
    EXPECT_TRUE(board.View->KolvarAnimator->Object()->ActiveSelf());
    // The sweep takes 1.6 s, so at 1.55 s it must still hold the queue, and the further 0.1 s
    // brings it past its end.
    Advance(1.55);
    EXPECT_TRUE(board.Queue().Running()) << "the sweep lasts 1.5 + 0.05 x 2 s";
    Advance(0.1);
    EXPECT_EQ(KolvarRow(board.View->TopCardStack), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(StackCards(board.View->TopCardStack), 0u) << "the played card is gone";
    EXPECT_TRUE(CentreValues().empty());
    // The turn is a step of its own behind the sweep and needs frames to run.
    Frames(2);
    EXPECT_EQ(ingame->ActiveSlot(), 1);
    Advance(0.2);
    EXPECT_FALSE(board.View->KolvarAnimator->Object()->ActiveSelf());
}

TEST_F(BoardPlayTest, TwoPlaysInOneFrameRunOneAfterTheOther) {
    Running(4, 1, {1, 2, 3, 4}, {30}, 2);
    RecordTurns();
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 17, 3, "get"));
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(3, 18, 4));
    // By now 17 has landed beside 30, which makes two cards. Without the queue, 18 would be there
    // as a third.
    Advance(0.8);
    EXPECT_EQ(CentreValues().size(), 2u) << "the second card waits for the first's capture";
    Advance(2.0);
    // The capture took 30 and 17 together, so only the second play's card is left.
    EXPECT_EQ(CentreValues(), (std::vector<std::int32_t>{18}));
    // flight of 17, its turn to 3, flight of 18, its turn to 4
    EXPECT_EQ(activeSeats, (std::vector<std::int32_t>{-1, 3, -1, 4}));
}

TEST_F(BoardPlayTest, AResultArrivingWithTheLastPlayIsRaisedOnceAfterItsCapture) {
    GameViewMediator& board = Running(2, 1, {}, {30}, 2);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 17, 1, "get", 1));
    // Raised in the same frame as the play, before its flight has begun, so the result has to line
    // up behind the flight and the capture.
    Get<table::GameFinishedReadySignal>()->Dispatch();
    Advance(1.4);
    EXPECT_EQ(finished, 0) << "the capture is still on its way";
    Advance(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StackCards(board.View->TopCardStack), 0u) << "the reset cleared the table";
    // More time passes after the result to show that it is not raised a second time.
    Advance(2.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(BoardPlayTest, APlayArrivingDuringTheFirstDealWaitsForIt) {
    Build(2, 1);
    GameViewMediator& board = OpenBoard();
    RecordTurns();
    // My four cards, seat 2 to move, and 5 as the open card in the centre.
    Get<KolvarSetFirstCardsSignal>()->Dispatch(FirstDeal({1, 2, 3, 4}, 2, {5}));
    Advance(0.5);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 20, 1));
    // 1.75 s into the deal, the play sent at 0.5 s must have added neither a card to the centre
    // nor a turn.
    Advance(1.25);
    EXPECT_EQ(CentreValues().size(), 4u) << "three face-down cards and the open one";
    EXPECT_TRUE(activeSeats.empty());
    Advance(0.7);
    EXPECT_EQ(CentreValues().size(), 5u);
    // The deal ends with seat 2 to move, then seat 2's card flies and the turn goes to seat 1.
    EXPECT_EQ(activeSeats, (std::vector<std::int32_t>{2, -1, 1}));
    EXPECT_FALSE(board.Queue().Running());
}

TEST_F(BoardPlayTest, ARefusedPlayNeverFliesAndGivesTheTurnBack) {
    // The refusal can overtake the flight or follow it. In the first round no time passes between
    // the play and the refusal, so the queued flight must be dropped; in the second the card
    // already lies in the centre and has to come back.
    for (bool afterFlight : {false, true}) {
        SCOPED_TRACE(afterFlight ? "refused after the flight" : "refused before the flight");
        TearDown();
        SetUp();
        smartFox->sent.clear();
        GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {30}, 1);
        CardView* card = board.CardsAt(Pos::Bottom)[0];
        board.OnCardClicked(*card, false);
        board.OnCardClicked(*card, false);
        if (afterFlight) Advance(0.7);
        auto refusal = gameserver::SFSObject::NewInstance();
        // The refusal carries the whole hand, including the refused card, and the board must show
        // exactly these cards again.
        refusal->PutIntArray("myc", {1, 2, 3, 4});
        Get<KolvarCardMoveNotAcceptedSignal>()->Dispatch(refusal);
        Advance(1.0);
        // The sound marks a flight that really started: none when the refusal came first, one when
        // the card had already flown.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CardPlay"), afterFlight ? 1 : 0);
        EXPECT_EQ(CentreValues(), (std::vector<std::int32_t>{30}));
        EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(ingame->ActiveSlot(), 1);
        EXPECT_FALSE(board.Queue().Running());
        // The card is fetched anew for each click, since the refusal may have replaced the views
        // of the hand.
        board.OnCardClicked(*board.CardsAt(Pos::Bottom)[3], false);
        board.OnCardClicked(*board.CardsAt(Pos::Bottom)[3], false);
        // The refused play is counted too: one request before the refusal and one after it.
        EXPECT_EQ(SentPlays().size(), 2u) << "the player can play again";
    }
}

TEST_F(BoardPlayTest, MyCardPlayedByTheServerFliesFromMyHand) {
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {}, 1);
    // Nothing was tapped or lifted, so the board has to pick card 3 out of my hand from the
    // message alone.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 3, 2));
    Advance(1.2);
    EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(CentreValues(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CardPlay"), 1);
    EXPECT_EQ(ingame->ActiveSlot(), 2);
    EXPECT_FALSE(board.Queue().Running());
}

TEST_F(BoardPlayTest, ANewGameDropsTheOldHandsActionsButKeepsItsMessages) {
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {30}, 2);
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 17, 1, "get"));
    Frames(3);  // the flight runs
    // This play waits behind the running flight when the new game starts. It must never fly, which
    // is why only one "CardPlay" is counted at the end.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 1, 2));
    auto accept = gameserver::SFSObject::NewInstance();
    accept->PutUtfString("cmd", "accept");
    accept->PutBool("cancel", true);
    accept->PutIntArray("sdb", {1});
    accept->PutInt("dr", 4);
    accept->PutInt("nps", 1);
    // Queued behind both plays, yet it has to outlive them: the new game drops the old hand's card
    // actions but still delivers this message.
    Get<table::DoubleSignal>()->Dispatch(accept);
    Get<table::GameStartingSignal>()->Dispatch();
    Advance(3.0);
    EXPECT_TRUE(CentreValues().empty()) << "the table was cleared and nothing played after";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CardPlay"), 1);
    EXPECT_EQ(doubleStates.back(), 3) << "the doubling message still reached the panel";
    EXPECT_EQ(ingame->ActiveSlot(), 1);
    EXPECT_TRUE(board.View->DoubleButton->Object()->ActiveSelf());
    EXPECT_TRUE(views->Has<WaitingView>());
}

TEST_F(BoardPlayTest, AResumedHandKeepsNoWaitingBarWhateverFrameItsAnnouncementCameIn) {
    // Coming back to a running hand, the server announces the table ("$SGT" 0) and then sends
    // the snapshot; on a busy client both arrive in one frame and the snapshot runs first.
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "in one frame" : "a frame apart");
        TearDown();
        SetUp();
        Build(2, 1);
        GameViewMediator& board = OpenBoard();
        Get<table::GameStartingSignal>()->Dispatch();
        // Without this frame the announcement and the snapshot are both waiting when the queue
        // next runs, which is the case where their order matters.
        if (!sameFrame) Frames(1);
        auto s = std::make_shared<GameDetailsVO>();
        s->OwnCards = {1, 2, 3};
        s->DeskCards = {30};
        s->RemainingCards = 20;
        s->NextSlot = 1;
        Get<KolvarSetFirstCardsSignal>()->Dispatch(s);
        Advance(1.0);
        // The bar is kept (locked) once made; it must not be showing.
        const auto* waiting = views->GetOnly<WaitingView>();
        // Having no bar at all passes as well; only a bar that is active in the hierarchy fails.
        EXPECT_FALSE(waiting && waiting->Object()->ActiveInHierarchy());
        EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{1, 2, 3}));
        EXPECT_FALSE(board.Queue().Running());
    }
}

TEST_F(BoardPlayTest, ABoardDestroyedWithWorkQueuedOrRunningChangesNothingLater) {
    for (bool midAnimation : {false, true}) {
        SCOPED_TRACE(midAnimation ? "during a capture" : "before it ran");
        TearDown();
        SetUp();
        Running(2, 1, {1, 2, 3, 4}, {30}, 2);
        RecordTurns();
        Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 17, 1, "get"));
        Get<table::GameFinishedReadySignal>()->Dispatch();
        // 0.8 s puts the board inside the capture, with the result still waiting behind it. In the
        // other round nothing from the queue has run yet.
        if (midAnimation) Advance(0.8);
        // A copy is compared instead of an empty list, because turns may already have been
        // recorded in this round or the one before.
        const auto turns = activeSeats;
        Get<table::DestroyGameSignal>()->Dispatch();
        // The board is looked up only after a frame, which gives the destruction time to take
        // effect.
        Frames(1);
        EXPECT_EQ(Board(), nullptr);
        Advance(3.0);
        EXPECT_EQ(activeSeats, turns);
        // The result was queued before the board went, and it must go with the board instead of
        // being raised later.
        EXPECT_EQ(finished, 0);
        // Late messages for the gone board reach nobody.
        Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 18, 1));
        // Time runs on without a board, so a listener or queued step that had outlived it would
        // act here.
        Advance(1.0);
    }
}

// The hand through real pointer input: hit testing, hover, press, release and click.
class BoardPointerTest : public BoardPlayTest {
protected:
    // The base goes first, because the event system is attached to a scene and loop that the base
    // prepares.
    void SetUp() override {
        BoardPlayTest::SetUp();
        events.Attach(loop, queue);
    }
    // The reverse order of SetUp: the event system leaves the loop before the base takes the scene
    // down.
    void TearDown() override {
        events.Detach();
        BoardPlayTest::TearDown();
    }
    // Declared ahead of the driver, whose constructor is given this queue. Members are built in
    // order of declaration and destroyed in reverse, so the queue also outlasts the driver.
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
};

TEST_F(BoardPointerTest, ATapLiftsASecondTapOrAnUpwardDragPlays) {
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {}, 1);
    CardView* second = board.CardsAt(Pos::Bottom)[1];
    driver.TapAt(engine::UiTestDriver::CentreOf(*second->Object()));
    // Lets the lift finish, since the next tap works out the card's centre again and aims at its
    // raised position.
    Advance(0.4);
    EXPECT_EQ(board.ClickedCard(), second);
    EXPECT_TRUE(SentPlays().empty());
    driver.TapAt(engine::UiTestDriver::CentreOf(*second->Object()));
    EXPECT_EQ(SentPlays(), (std::vector<std::pair<std::int32_t, bool>>{{2, false}}));

    // Confirms my card, and then seat 2's play returns the turn, so that the drag below happens on
    // my move.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(1, 2, 2));
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(2, 20, 1));
    Advance(2.0);
    ASSERT_EQ(ingame->ActiveSlot(), 1);
    CardView* last = board.CardsAt(Pos::Bottom).back();
    const auto from = engine::UiTestDriver::CentreOf(*last->Object());
    // No tap comes before it: the drag alone, 150 up from the card's centre, plays a card that was
    // not lifted. The hand is 1, 3, 4 by then, so the last card is 4.
    driver.DragBetween(from, {from.x, from.y + 150});
    EXPECT_EQ(SentPlays().back(), (std::pair<std::int32_t, bool>{4, false}));
}

// While the table screen's chat drawer is open its backdrop lies over the board (the board's canvas
// sorts above the table screen's, the backdrop's above both): a tap on a hand card goes to the
// backdrop, which closes the drawer, and the card stays down.
TEST_F(BoardPointerTest, TheChatDrawersBackdropTakesTapsMeantForTheHand) {
    GameViewMediator& board = Running(2, 1, {1, 2, 3, 4}, {}, 1);
    // Sets up the order described above, with the board's canvas over the table screen's.
    canvas->Find<engine::Canvas>()->SetSortingOrder(1);
    // The layout names table components, so they are registered before the loader builds the view.
    table::RegisterTableComponents();
    engine::SceneObject* screen = scene.CreateObject("Screen", nullptr);
    screen->Add<engine::Canvas>();
    // The same size as the board's canvas, so that the backdrop can reach over the hand.
    screen->Rect().SetSizeDelta(canvas->Rect().SizeDelta());
    engine::LayoutLoader loader(scene);
    auto* tableScreen = loader.LoadViewComponent<table::IngameView>("IngameView", "", "", screen);
    ASSERT_NE(tableScreen, nullptr);
    ASSERT_TRUE(tableScreen->Overlay);
    int backdropTaps = 0;
    tableScreen->Overlay->onClick.AddListener([&] { ++backdropTaps; });

    CardView* second = board.CardsAt(Pos::Bottom)[1];
    // Taken once and used for both taps, so the only difference between them is whether the
    // backdrop is active.
    const auto at = engine::UiTestDriver::CentreOf(*second->Object());
    tableScreen->Overlay->Object()->SetActive(true);
    driver.TapAt(at);
    Advance(0.4);
    EXPECT_EQ(backdropTaps, 1);
    EXPECT_EQ(board.ClickedCard(), nullptr);

    // With the drawer closed the same tap lifts the card.
    tableScreen->Overlay->Object()->SetActive(false);
    driver.TapAt(at);
    Advance(0.4);
    // The count stays at 1: an inactive backdrop gets no tap, and the card below receives it.
    EXPECT_EQ(backdropTaps, 1);
    EXPECT_EQ(board.ClickedCard(), second);
}

}  // namespace
}  // namespace kolvar::cardgame::testing
