#include <gtest/gtest.h>

#include <map>

#include "platform/inject/InjectionBinder.h"
#include "table/IngameModel.h"
#include "table/MoveTimer.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::table {
namespace {

using gameserver::Room;

class SeatWidgets : public IMoveTimerDisplay {
public:
    std::int32_t seats = 4;
    std::map<std::int32_t, float> fill;
    std::map<std::int32_t, bool> timerShown, active;
    bool panel = false;

    bool HasSeat(std::int32_t seat) const override { return seat >= 1 && seat <= seats; }
    void SetTimerFill(std::int32_t seat, float value) override { fill[seat] = value; }
    void ShowTimer(std::int32_t seat, bool shown) override { timerShown[seat] = shown; }
    void SetActive(std::int32_t seat, bool value) override { active[seat] = value; }
    bool IdlePanelShown() const override { return panel; }
    void ShowIdlePanel(bool shown) override { panel = shown; }
};

// A four-seat table with the local player at seat 1 (0: spectator) and a move time of `seconds`.
class MoveTimerTest : public ::testing::Test {
protected:
    void SetUpTable(float seconds, std::int32_t localSeat = 1) {
        auto table = std::make_shared<Room>(10, "Masa10");
        table->SetMaxUsers(4);
        rooms_->game = table;
        binder_.BindValue<connection::IRoomService>(rooms_);
        binder_.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>();
        binder_.BindSingleton<IngameActiveSlotChangedSignal>();
        binder_.BindSingleton<IIngameModel, IngameModel>();
        model_ = binder_.Get<IIngameModel>();
        model_->SetSlot(localSeat);
        model_->SetMaxPlayTimeSecs(seconds);
        timer_ = std::make_unique<MoveTimer>(
            tweens, *model_, widgets,
            MoveTimer::Hooks{[this] { return rooms_->game ? rooms_->game->MaxUsers() : 0; },
                             [this] { ++idleReports; }, [this] { ++autoPlays; }});
        binder_.Get<IngameActiveSlotChangedSignal>()->AddListener(
            [this](std::int32_t seat, IngamePlayerPosition position) {
                timer_->OnActiveSlotChanged(seat, position);
            });
    }

    // The turn comes to a seat afresh (through nobody's turn, as between two hands).
    void Turn(std::int32_t seat) {
        model_->SetActiveSlot(-1);
        model_->SetActiveSlot(seat);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) tweens.Update(0.1);
    }
    // The local player lets the time run out.
    void LocalExpiry(double seconds) {
        Turn(1);
        Run(seconds + 0.1);
    }

    tween::TweenManager tweens;
    SeatWidgets widgets;
    int idleReports = 0;
    int autoPlays = 0;
    std::unique_ptr<MoveTimer> timer_;

    std::shared_ptr<testing::CurrentTableRoomService> rooms_ =
        std::make_shared<testing::CurrentTableRoomService>();
    inject::InjectionBinder binder_{std::make_shared<inject::detail::SharedScope>(), true};
    std::shared_ptr<IIngameModel> model_;
};

TEST_F(MoveTimerTest, CountsOnTheActiveSeatAndAutoPlaysTheLocalPlayer) {
    SetUpTable(10.f);
    Turn(2);
    EXPECT_TRUE(widgets.active[2]);
    EXPECT_FALSE(widgets.active[1]);
    EXPECT_TRUE(widgets.timerShown[2]);
    Run(5);
    EXPECT_NEAR(widgets.fill[2], 0.5f, 0.02f);
    Run(5.1);
    EXPECT_FALSE(timer_->Running());
    EXPECT_EQ(widgets.fill[2], 0.f) << "an expiry empties the fills";
    EXPECT_EQ(autoPlays, 0) << "another player's expiry only clears the display";

    LocalExpiry(10);
    EXPECT_EQ(autoPlays, 1);
    EXPECT_EQ(timer_->AutoPlayCount(), 1);
    EXPECT_FALSE(widgets.timerShown[2]) << "the previous seat's timer is hidden";
}

TEST_F(MoveTimerTest, TheFourthExpiryInARowReportsIdleOnceAndLocks) {
    SetUpTable(10.f);
    struct Step {
        double turnSeconds;  // how long the local turn is allowed to run
        bool byHand;         // a play attempt by hand before the turn
        bool gameEnded;      // the panel was hidden by the game's end before the turn
        int autoPlays, idleReports, count;
        bool panel;
    } steps[] = {
        {10, false, false, 1, 0, 1, false},
        {10, false, false, 2, 0, 2, false},
        {10, false, false, 3, 0, 3, false},
        {10, false, false, 4, 1, 4, true},   // locked: reported once, the panel shows
        {0.5, false, false, 5, 1, 5, true},  // half a second per own turn, no new report
        // The panel went with the game's end but the count stayed above three: the next own
        // expiry (after the full move time) reports again.
        {10, false, true, 6, 2, 6, true},
        {0.5, true, false, 7, 2, 1, true},  // a play by hand clears the count, not the lock
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "expiry " << s.autoPlays);
        if (s.byHand) timer_->OnCleanAutoPlayCount();
        if (s.gameEnded) widgets.panel = false;
        LocalExpiry(s.turnSeconds);
        EXPECT_EQ(autoPlays, s.autoPlays);
        EXPECT_EQ(idleReports, s.idleReports);
        EXPECT_EQ(timer_->AutoPlayCount(), s.count);
        EXPECT_EQ(widgets.panel, s.panel);
    }
    timer_->Reset();
    EXPECT_FALSE(widgets.panel);
    EXPECT_EQ(timer_->AutoPlayCount(), 0);
}

TEST_F(MoveTimerTest, APlayByHandBeforeTheFourthExpiryStartsTheCountAgain) {
    SetUpTable(10.f);
    for (int i = 0; i < 3; ++i) LocalExpiry(10);
    timer_->OnCleanAutoPlayCount();
    LocalExpiry(10);
    EXPECT_EQ(idleReports, 0);
    EXPECT_FALSE(widgets.panel);
    EXPECT_EQ(timer_->AutoPlayCount(), 1);
}

TEST_F(MoveTimerTest, ASpectatorSeesCountdownsButNothingIsSentOrPlayed) {
    SetUpTable(10.f, 0);
    for (int seat : {1, 2, 3, 4, 1, 1, 1, 1}) {
        Turn(seat);
        EXPECT_TRUE(timer_->Running());
        Run(10.1);
    }
    EXPECT_EQ(autoPlays, 0);
    EXPECT_EQ(idleReports, 0);
}

TEST_F(MoveTimerTest, NoMoveTimeMeansNoCountdown) {
    SetUpTable(0.f);
    Turn(1);
    EXPECT_FALSE(timer_->Running());
    Run(60);
    EXPECT_EQ(autoPlays, 0);
    EXPECT_TRUE(widgets.active[1]) << "the highlight still follows the turn";
}

TEST_F(MoveTimerTest, NobodysTurnStopsTheCountdownWithoutItsExpiry) {
    SetUpTable(10.f);
    model_->SetActiveSlot(1);
    Run(9);
    model_->SetActiveSlot(-1);
    EXPECT_FALSE(timer_->Running());
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_FALSE(widgets.active[seat]) << seat;
        EXPECT_EQ(widgets.fill[seat], 0.f) << seat;
    }
    Run(5);
    EXPECT_EQ(autoPlays, 0);
}

}  // namespace
}  // namespace kolvar::table
