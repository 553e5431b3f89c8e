/*
 * Opens the home screen on a loop that moves only when a test advances it, presses buttons,
 * dispatches server answers as signals and checks the requests, the page shown and the busy
 * overlay. A salon or play-now press sends a game-type request and raises the overlay; the answer
 * then either opens a page or, after play now, sends a second request. Periods and time-outs are
 * checked just under and just over their limit. Requests pile up in smartFox->sent, so tests clear
 * it before the press or answer they measure.
 */
#include <gtest/gtest.h>

#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {
namespace {

using Page = HomeViewMediator::Page;

TEST_F(HomeFixture, SalonListIsAskedForOnEveryEnableAndEveryThirtySecondsWhileEnabled) {
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(rooms->roomRequests, 1);
    // 29.9 s and then 0.2 s bring the clock to 30.1 s, so one period has ended by the second
    // count.
    loop.Advance(29.9);
    EXPECT_EQ(rooms->roomRequests, 1);
    loop.Advance(0.2);
    EXPECT_EQ(rooms->roomRequests, 2);

    views->Disable(*view);
    // Ninety seconds would hold three periods; a disabled view lets them go by without a request.
    loop.Advance(90);
    EXPECT_EQ(rooms->roomRequests, 2);

    // Back from a salon room: at once, and the period starts again from here.
    views->Enable(*view);
    loop.AdvanceFrames(1);
    EXPECT_EQ(rooms->roomRequests, 3);
    loop.Advance(29.9);
    EXPECT_EQ(rooms->roomRequests, 3);
    loop.Advance(0.2);
    EXPECT_EQ(rooms->roomRequests, 4);
}

TEST_F(HomeFixture, HandleNamesTheLiveScreenOnlyAndIsEmptyAfterRemoval) {
    auto* view = Open();
    auto* mediator = Mediator(view);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(HomeViewMediator::Instance.Get(), mediator);
    EXPECT_TRUE(connection::ConnectionRegistry::HomeScreen);

    views->Destroy(*view);
    loop.AdvanceFrames(1);
    EXPECT_EQ(HomeViewMediator::Instance.Get(), nullptr);
    EXPECT_FALSE(connection::ConnectionRegistry::HomeScreen);
    // A caller after a log-out finds nothing and does nothing.
    int calls = 0;
    // Call runs the function only while a mediator is live, so callers need no null check of their
    // own.
    HomeViewMediator::Instance.Call([&](HomeViewMediator&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(HomeFixture, ButtonsSendTheirRequests) {
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    // The last duel case reads index 3, so a shorter list has to stop the test here.
    ASSERT_EQ(view->DuelloButtonType.size(), 4u);
    struct Case {
        const char* name;
        // A member pointer names the button before any view is at hand; null means the case
        // presses DuelloButtonType[duelIndex] instead.
        base::Handle<engine::Button> HomeView::*button;
        int duelIndex;  // a duel type button, on the duel-type page
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"salons", &HomeView::SaloonButton, -1, {"$PGT 5"}},
        {"salons, play now", &HomeView::SaloonButtonPlayNow, -1, {"$PGT 5"}},
        {"duel play now", &HomeView::DuelloButtonPlayNow, -1, {"$PGT 100"}},
        {"best users", &HomeView::LeaderboardButton, -1, {"$GBU"}},
        {"prizes", &HomeView::PrizeButton, -1, {"$BI"}},
        {"first duel type", nullptr, 0, {"$PGT 6"}},
        {"second duel type", nullptr, 1, {"$PGT 7"}},
        {"last duel type", nullptr, 3, {"$PGT 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No game-type answer comes in between: a play-now flag left by an earlier case would
        // turn the duel button into duel play now.
        Mediator(view)->ButtonPlayNowClicked = false;
        // The duel type buttons are pressed from their own page, so that page is opened first;
        // clearing sent afterwards leaves only the requests of the press under test.
        if (!c.button) view->DuelloButton->Press();
        smartFox->sent.clear();
        if (c.button)
            (view->*c.button)->Press();
        else
            view->DuelloButtonType[c.duelIndex]->Press();
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_TRUE(Busy());
        // No answer arrives to lower the overlay, so it is removed by hand; otherwise Busy() would
        // already be true in the next case.
        views->Destroy<framework::LoadingView>();
        loop.AdvanceFrames(1);
    }
    // The administrators' salon button is never shown.
    EXPECT_FALSE(view->AdminVeskButton->Object()->ActiveSelf());
}

TEST_F(HomeFixture, BusyOverlayHasAWatchdog) {
    auto* view = Open();
    view->SaloonButton->Press();
    // The limit is 15 s: the overlay is still up at 14.9 and gone at 15.1.
    loop.Advance(14.9);
    EXPECT_TRUE(Busy());
    loop.Advance(0.2);
    EXPECT_FALSE(Busy());

    // A refused subscription hides it at once.
    view->SaloonButton->Press();
    Get<RoomSubscribeFailedSignal>()->Dispatch();
    loop.AdvanceFrames(1);
    EXPECT_FALSE(Busy());
}

// The disconnect button goes back one step: from the duel-type or salon page it returns to the
// game types, and only a press made there dispatches DisconnectSignal.
TEST_F(HomeFixture, PagesAndTheDisconnectButton) {
    auto* view = Open();
    auto* mediator = Mediator(view);
    ASSERT_NE(mediator, nullptr);
    int disconnects = 0;
    Get<connection::DisconnectSignal>()->AddListener([&] { ++disconnects; });
    EXPECT_TRUE(Shown(view->GameTypeButtonContainer));
    EXPECT_FALSE(Shown(view->LobyTypeContainer));

    view->DuelloButton->Press();
    EXPECT_EQ(mediator->CurrentPage(), Page::DuelloType);
    EXPECT_TRUE(Shown(view->DuelloTypeButtonContainer));
    EXPECT_FALSE(Shown(view->GameTypeButtonContainer));
    view->DisconnectButton->Press();
    EXPECT_EQ(mediator->CurrentPage(), Page::GameType);
    EXPECT_EQ(disconnects, 0);

    // The plain salon button's answer opens the salon page and hides the overlay.
    view->SaloonButton->Press();
    Get<PickGameTypeSignal>()->Dispatch(5);
    EXPECT_EQ(mediator->CurrentPage(), Page::Saloon);
    EXPECT_TRUE(Shown(view->LobyTypeContainer));
    EXPECT_FALSE(Shown(view->GameTypeButtonContainer));
    loop.AdvanceFrames(1);
    EXPECT_FALSE(Busy());
    view->DisconnectButton->Press();
    EXPECT_EQ(mediator->CurrentPage(), Page::GameType);
    EXPECT_EQ(disconnects, 0);

    view->DisconnectButton->Press();
    EXPECT_EQ(disconnects, 1);
}

// The press sets ButtonPlayNowClicked. The answer then sends $PNR instead of opening a page, sets
// homePlayNow and clears the flag, so that it does not colour a later answer.
TEST_F(HomeFixture, GameTypeAnswerAfterAPlayNowButtonAsksTheServerForASalon) {
    struct Case {
        const char* name;
        base::Handle<engine::Button> HomeView::*button;
        std::int32_t answer;
    };
    const Case cases[] = {
        {"salon play now", &HomeView::SaloonButtonPlayNow, 5},
        {"duel play now", &HomeView::DuelloButtonPlayNow, 100},
    };
    auto* view = Open();
    auto* mediator = Mediator(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // homePlayNow is static and outlives a case; a true left by the first would let the second
        // pass unearned.
        framework::SOManager::homePlayNow = false;
        (view->*c.button)->Press();
        // Drops the $PGT request of the press itself, leaving only what the answer causes.
        smartFox->sent.clear();
        Get<PickGameTypeSignal>()->Dispatch(c.answer);
        EXPECT_EQ(Sent(), std::vector<std::string>{"$PNR"});
        EXPECT_TRUE(framework::SOManager::homePlayNow);
        EXPECT_EQ(mediator->CurrentPage(), Page::GameType);
        EXPECT_FALSE(mediator->ButtonPlayNowClicked);
    }
}

}  // namespace
}  // namespace kolvar::lobby::testing
