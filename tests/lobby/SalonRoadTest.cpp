// The road into and out of a salon: the lobby's step of the room-join sequence, the join
// watchdog and the join-error command.
#include <gtest/gtest.h>

#include "tests/lobby/RoomFixture.h"

namespace kolvar::lobby::testing {
namespace {

class SalonRoadTest : public RoomFixture {};

TEST_F(SalonRoadTest, JoinedRoomsOpenTheSalonScreenOnlyForSalons) {
    // Builds the lobby in three states: with set false the variable is missing altogether, which
    // must count as no maintenance, just like a flag that is there and false.
    auto maintenance = [](bool set, bool on) {
        auto lobby = ServerRoom(2, "lobby", "default", false);
        if (set) lobby->SetVariable(Variable::Bool("isUpdate", on));
        return lobby;
    };
    struct Case {
        const char* what;
        gameserver::RoomPtr room;
        bool screen;
        size_t alerts;
    };
    // A salon is told apart from the lobby, the quick-play room and a table, all of which must
    // leave the screen closed. Maintenance raises its alert in the lobby case.
    const Case cases[] = {
        {"lobby under maintenance", maintenance(true, true), false, 1},
        {"lobby, no maintenance", maintenance(true, false), false, 0},
        {"lobby without the flag", maintenance(false, false), false, 0},
        {"quick-play salon", ServerRoom(3, "seriSalon", "seriSalon", false), false, 0},
        {"a table", SalonTable(40, "caylakvesk7"), false, 0},
        {"a salon", salonRoom, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without alerts and without a salon screen; the frame lets the old one
        // go. Otherwise the screen or alert of one case could pass for that of the next.
        alerts.clear();
        views->Destroy<RoomView>();
        loop.AdvanceFrames(1);
        EXPECT_EQ(OpenSalon(c.room) != nullptr, c.screen);
        ASSERT_EQ(alerts.size(), c.alerts);
        if (c.alerts) {
            EXPECT_NE(alerts[0]->Text.find("Sistem çalışması yapılıyor."), std::string::npos);
            // The buttons are absent, not an empty list: this alert offers nothing to press.
            EXPECT_FALSE(alerts[0]->Buttons.has_value());
        }
    }
}

TEST_F(SalonRoadTest, ASecondSalonJoinReplacesTheScreen) {
    auto* first = OpenSalon();
    ASSERT_NE(first, nullptr);
    auto* second = OpenSalon();
    ASSERT_NE(second, nullptr);
    // A new object is required, not the old screen filled again. The frame below lets the first
    // one disappear, after which a single screen must be left.
    EXPECT_NE(first, second);
    loop.AdvanceFrames(1);
    EXPECT_EQ(views->GetOnly<RoomView>(), second);
}

TEST_F(SalonRoadTest, ASalonMissingFromTheSalonListIsTitledByItsGroup) {
    // With the list empty the view has no room data, so Room stays null and the title has to come
    // from the joined room. The tables are still found and numbered: "caylakvesk3" shows as 3.
    rooms->list.clear();
    AddTable(SalonTable(41, "caylakvesk3"));
    auto* view = OpenSalon();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Room, nullptr);
    EXPECT_EQ(view->TitleText->GetText(), kSalon);
    EXPECT_EQ(Numbers(view), std::vector<std::string>{"3"});
}

TEST_F(SalonRoadTest, JoinWatchdogHidesTheOverlayAfterTenSecondsWithoutAnAnswer) {
    auto started = Get<connection::SmartFoxJoinRoomStartedSignal>();
    // The overlay is put up by hand, so the test sees the watchdog take it down.
    views->Get<framework::LoadingView>(true);
    started->Dispatch(kSalon);
    loop.Advance(9.9);
    EXPECT_TRUE(Busy());
    EXPECT_TRUE(closedAlerts.empty());
    loop.Advance(0.1);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(closedAlerts, std::vector<std::string>{"RoomJoinTimeout"});
}

TEST_F(SalonRoadTest, TheFirstAnswerEndsEveryRunningWatchdog) {
    auto started = Get<connection::SmartFoxJoinRoomStartedSignal>();
    struct Case {
        const char* what;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"a join",
         [&] {
             Get<connection::SmartFoxRoomJoinSignal>()->Dispatch(SalonTable(40, "caylakvesk7"),
                                                                 nullptr);
         }},
        {"a join error",
         [&] { Get<connection::SmartFoxRoomJoinErrorSignal>()->Dispatch(20, "full", nullptr); }},
    };
    // Two requests start watchdogs that would fire at 10 s and 10.5 s. The answer comes at 0.5 +
    // 9.4 = 9.9 s, just before the first, and the 15 s that follow pass both moments.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closedAlerts.clear();
        started->Dispatch(kSalon);
        loop.Advance(0.5);
        started->Dispatch(kSalon);
        loop.Advance(9.4);  // 9.9 s after the first request
        c.answer();
        // Whatever the screens do with the overlay, no watchdog fires any more.
        views->Get<framework::LoadingView>(true);
        loop.Advance(15);
        EXPECT_TRUE(Busy());
        // Counts this one name, since a join error closes alerts under a name of its own.
        EXPECT_EQ(std::count(closedAlerts.begin(), closedAlerts.end(), "RoomJoinTimeout"), 0);
        views->Destroy<framework::LoadingView>();
        views->Destroy<RoomView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(SalonRoadTest, AJoinErrorClosesItsAlertsNowAndOnceMoreALittleLater) {
    Get<connection::SmartFoxRoomJoinErrorSignal>()->Dispatch(20, "full", nullptr);
    EXPECT_EQ(closedAlerts, std::vector<std::string>{"RoomJoinError"});
    // The second closing falls between 0.05 s and 0.15 s after the error. The last second shows
    // that no third one follows.
    loop.Advance(0.05);
    EXPECT_EQ(closedAlerts.size(), 1u);
    loop.Advance(0.1);
    EXPECT_EQ(closedAlerts, (std::vector<std::string>{"RoomJoinError", "RoomJoinError"}));
    loop.Advance(1);
    EXPECT_EQ(closedAlerts.size(), 2u);
}

}  // namespace
}  // namespace kolvar::lobby::testing
