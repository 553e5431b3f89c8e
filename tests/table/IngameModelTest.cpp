/*
 * Checks the in-game model's seat arithmetic, turn tracking and pot memory, and in a last test the
 * scoreboard's list of hands. The fixture binds the model in an injection binder of its own,
 * together with a room service whose current room Sit replaces. The model comes to life at the
 * first Model() call, after the turn listener is attached, so even events raised during
 * construction are recorded. Seats count from 1; a local slot of 0 means a spectator, and an
 * active slot of -1 means nobody's turn.
 */
#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "platform/inject/InjectionBinder.h"
#include "table/IngameModel.h"
#include "table/ScoreboardModel.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::table {
namespace {

using gameserver::Room;
using gameserver::Variable;
using P = IngamePlayerPosition;

// The defaulted comparison lets whole vectors be compared, which checks the number and order of
// events as well as their content.
struct TurnEvent {
    std::int32_t slot;
    P position;
    bool operator==(const TurnEvent&) const = default;
};

class IngameModelTest : public ::testing::Test {
protected:
    IngameModelTest() : binder_(std::make_shared<inject::detail::SharedScope>(), true) {
        binder_.BindValue<connection::IRoomService>(rooms_);
        binder_.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>();
        binder_.BindSingleton<IngameActiveSlotChangedSignal>();
        binder_.BindSingleton<IIngameModel, IngameModel>();
        // Attached before the model exists; otherwise the event it raises while being built would
        // be lost.
        binder_.Get<IngameActiveSlotChangedSignal>()->AddListener(
            [this](std::int32_t slot, P position) {
                turns.push_back({slot, position});
            });
    }

    // Creates the model on first use and keeps it, so later calls within a test reach the same
    // object.
    IIngameModel& Model() {
        if (!model_) model_ = binder_.Get<IIngameModel>();
        return *model_;
    }

    // Makes a room the current table without resetting the model, so a seat or turn set earlier
    // stays. When no owner is given, rosi is left out and the owner reads as seat 1.
    RoomPtr Sit(int capacity, std::optional<int> owner = std::nullopt, int id = 10) {
        auto room = std::make_shared<Room>(id, "Masa" + std::to_string(id));
        room->SetMaxUsers(static_cast<std::int16_t>(capacity));
        if (owner) room->SetVariable(Variable::Int("rosi", *owner));
        rooms_->game = room;
        return room;
    }

    void Pot(const RoomPtr& room, int pot) {
        // The value has to be stored before the dispatch, because the signal names the changed
        // variable but does not carry its value.
        room->SetVariable(Variable::Int("CKP", pot));
        binder_.Get<connection::SmartFoxRoomVariablesUpdateSignal>()->Dispatch(
            room, connection::Names{"CKP"}, nullptr);
    }

    // Declared before the binder and therefore destroyed after it, so the listener never outlives
    // the vector it writes to.
    std::vector<TurnEvent> turns;

private:
    std::shared_ptr<testing::CurrentTableRoomService> rooms_ =
        std::make_shared<testing::CurrentTableRoomService>();
    inject::InjectionBinder binder_;
    std::shared_ptr<IIngameModel> model_;
};

TEST_F(IngameModelTest, ConstructionReportsNobodysTurnOnce) {
    Model();
    EXPECT_EQ(turns, (std::vector<TurnEvent>{{-1, P::None}}));
    EXPECT_EQ(Model().ActiveSlot(), -1);
    EXPECT_EQ(Model().PreviousSlot(), -1);
    EXPECT_FLOAT_EQ(Model().MaxPlayTimeSecs(), 30.f);
    EXPECT_TRUE(Model().OpenGameStartingView());
    EXPECT_TRUE(Model().AmISpectator());
}

// Seats form a ring from 1 to max: take current - 1 + add, reduce it modulo max to a non-negative
// number and add 1. For -6 from seat 1 of 4, -6 becomes 2, which is seat 3. With the largest int
// as current seat, adding 3 would overflow 32 bits, yet the expected result is still seat 2.
TEST_F(IngameModelTest, CalculateSlotIsCyclicBothWays) {
    struct Case {
        int add, current, max, expected;
    } cases[] = {
        {1, 4, 4, 1}, {-1, 1, 4, 4}, {5, 2, 4, 3}, {-6, 1, 4, 3},        {1, 2, 2, 1},
        {0, 3, 4, 3}, {-8, 2, 4, 2}, {3, 1, 2, 2}, {3, 2147483647, 4, 2}};  // a seat from the wire
                                                                            // at the largest int
    for (const auto& c : cases)
        EXPECT_EQ(Model().CalculateSlot(c.add, c.current, c.max), c.expected)
            << c.add << " after " << c.current << " of " << c.max;
}

// The bottom place belongs to the local seat and the others follow in ring order: right, top,
// left. From seat 3 of 4, seat 4 is right, 1 is top and 2 is left. At a table for two, the other
// seat is on top and seats 3 and 4 have no place. A spectator looks from the owner's seat, or from
// seat 1 when no owner is set.
TEST_F(IngameModelTest, PlacesOfTheSeats) {
    struct Case {
        int capacity;
        int slot;  // the local seat, 0 for a spectator
        std::optional<int> owner;
        std::map<int, P> places;  // seats 1 to 4
    } cases[] = {
        {4, 1, std::nullopt, {{1, P::Bottom}, {2, P::Right}, {3, P::Top}, {4, P::Left}}},
        {4, 3, std::nullopt, {{3, P::Bottom}, {4, P::Right}, {1, P::Top}, {2, P::Left}}},
        {4, 0, 3, {{3, P::Bottom}, {4, P::Right}, {1, P::Top}, {2, P::Left}}},
        {2, 2, std::nullopt, {{2, P::Bottom}, {1, P::Top}, {3, P::None}, {4, P::None}}},
        {2, 0, std::nullopt, {{1, P::Bottom}, {2, P::Top}, {3, P::None}, {4, P::None}}},
    };
    for (const auto& c : cases) {
        Sit(c.capacity, c.owner);
        Model().SetSlot(c.slot);
        for (auto [seat, place] : c.places) {
            SCOPED_TRACE(::testing::Message()
                         << c.capacity << " seats, local " << c.slot << ", seat " << seat);
            // Passing -1 as the maximum makes the model use the current table's capacity.
            EXPECT_EQ(Model().GetPosition(seat, -1), place);
            // Two seats share None at a small table, so looking a seat up from None would have no
            // single answer.
            if (place != P::None) {
                EXPECT_EQ(Model().GetSlot(place, -1), seat);
            }
        }
        // The partner is simply whoever sits on top, which at a table for two is the opponent.
        EXPECT_EQ(Model().PartnerSlot(), Model().GetSlot(P::Top, -1));
    }
}

TEST_F(IngameModelTest, SpectatorSeesTheOwnersSeatAtTheBottom) {
    Sit(4, 3);
    Model().SetSlot(0);
    EXPECT_TRUE(Model().AmISpectator());
    // Looking from the owner's seat does not make a spectator the owner; that takes sitting in it,
    // as below.
    EXPECT_FALSE(Model().AmIOwner());
    EXPECT_EQ(Model().SlotFixed(), 3);
    Model().SetSlot(3);
    EXPECT_TRUE(Model().AmIOwner());
}

TEST_F(IngameModelTest, WithoutATableEverythingCountsOverFourSeats) {
    Model().SetSlot(0);
    EXPECT_EQ(Model().SlotFixed(), 1);
    EXPECT_FALSE(Model().AmIOwner());
    EXPECT_EQ(Model().CalculateSlot(1, 4, -1), 1);
    // Counted over four seats from seat 1, seat 4 is three steps on and so on the left.
    EXPECT_EQ(Model().GetPosition(4, -1), P::Left);
    Model().SetSlot(2);
    EXPECT_EQ(Model().SlotFixed(), 2);
    EXPECT_EQ(Model().PartnerSlot(), 4);
    EXPECT_FALSE(Model().AmIOwner());
    Model().SetActiveSlot(9);
    EXPECT_EQ(Model().ActiveSlot(), 4);
}

// Values are clamped to the range from -1 to the capacity, so 7 becomes 4 and -5 becomes -1. The
// previous seat is replaced only when a real seat is left: going from 4 to -1 and then to 2 keeps
// 4, and moving on to 3 makes it 2. Setting the same seat again raises nothing. 0 stays distinct
// from -1, though both have no position.
TEST_F(IngameModelTest, ActiveSlotClampsAndRemembersThePreviousSeat) {
    Sit(4);
    Model().SetSlot(1);
    turns.clear();
    struct Step {
        int set;
        int active, previous;
        std::optional<TurnEvent> raised;
    } steps[] = {
        {7, 4, -1, TurnEvent{4, P::Left}}, {-5, -1, 4, TurnEvent{-1, P::None}},
        {2, 2, 4, TurnEvent{2, P::Right}}, {2, 2, 4, std::nullopt},
        {3, 3, 2, TurnEvent{3, P::Top}},   {-1, -1, 3, TurnEvent{-1, P::None}},
        {4, 4, 3, TurnEvent{4, P::Left}},  {0, 0, 4, TurnEvent{0, P::None}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "set " << s.set);
        turns.clear();
        Model().SetActiveSlot(s.set);
        EXPECT_EQ(Model().ActiveSlot(), s.active);
        EXPECT_EQ(Model().PreviousSlot(), s.previous);
        EXPECT_EQ(turns, s.raised ? std::vector<TurnEvent>{*s.raised} : std::vector<TurnEvent>{});
    }
}

TEST_F(IngameModelTest, PositionsOfSeatsBeyondATwoSeatTable) {
    Sit(2);
    Model().SetSlot(1);
    Model().SetActiveSlot(3);  // clamped to the table
    EXPECT_EQ(Model().ActiveSlot(), 2);
    EXPECT_EQ(Model().ActivePosition(), P::Top);
    // SetActiveSlot pulls seat 3 back to 2, but GetPosition does not clamp and reports no place
    // for it.
    EXPECT_EQ(Model().GetPosition(3, -1), P::None);
    engine::Scene scene;
    Rect rect = base::MakeHandle(&scene.CreateObject("seat")->Rect());
    Model().RegisterPlayerIndicator(P::Top, rect);
    // A seat's indicator is found through its place: seat 2 is on top here, where the indicator
    // was registered. Seat 3 has no place and so no indicator.
    EXPECT_EQ(Model().GetPlayerIndicator(2).Get(), rect.Get());
    EXPECT_FALSE(Model().GetPlayerIndicator(3));
}

TEST_F(IngameModelTest, OneIndicatorPerPlace) {
    engine::Scene scene;
    auto* first = scene.CreateObject("first");
    auto* second = scene.CreateObject("second");
    Model().RegisterPlayerIndicator(P::Top, base::MakeHandle(&first->Rect()));
    Model().RegisterPlayerIndicator(P::Top, base::MakeHandle(&second->Rect()));
    EXPECT_EQ(Model().GetPlayerIndicator(P::Top).Get(), &second->Rect());
    EXPECT_FALSE(Model().GetPlayerIndicator(P::Left));
    Model().Reset();
    EXPECT_FALSE(Model().GetPlayerIndicator(P::Top));
}

TEST_F(IngameModelTest, PotBeforeItsLastChange) {
    auto table = Sit(4);
    table->SetVariable(Variable::Int("CKP", 500));
    // Reset takes the last pot from the room, 500, but sets the tracked pot to 0. The update to
    // 500 then moves that 0 into the last pot, the repeated 500 changes nothing, and the drop to 0
    // moves 500 back.
    Model().Reset();
    EXPECT_EQ(Model().LastCanak(), 500);
    Pot(table, 500);  // the tracked pot was 0 after the reset
    EXPECT_EQ(Model().LastCanak(), 0);
    Pot(table, 500);
    EXPECT_EQ(Model().LastCanak(), 0) << "no change, nothing moves";
    Pot(table, 0);
    EXPECT_EQ(Model().LastCanak(), 500) << "an emptied pot still tells its size";

    // Another room's variables never count.
    auto other = std::make_shared<Room>(99, "Masa99");
    Pot(other, 800);
    EXPECT_EQ(Model().LastCanak(), 500);
}

TEST_F(IngameModelTest, ResetClearsSeatAndTurnButKeepsTheTableSettings) {
    Sit(4);
    // The values set here differ from the state expected after the reset, so a field that is
    // skipped or cleared by mistake is noticed.
    Model().SetSlot(2);
    Model().SetActiveSlot(3);
    Model().SetMaxPlayTimeSecs(12.f);
    Model().SetCanLeave(true);
    Model().SetWaitForPotAnimation(true);
    Model().SetOpenGameStartingView(false);
    Model().SetIsGameViewAdded(true);
    turns.clear();
    Model().Reset();
    // The active seat goes from 3 to -1 silently, so listeners of the turn signal don't learn of a
    // reset.
    EXPECT_TRUE(turns.empty()) << "a reset raises nothing";
    EXPECT_EQ(Model().Slot(), 0);
    EXPECT_EQ(Model().ActiveSlot(), -1);
    EXPECT_EQ(Model().PreviousSlot(), -1);
    EXPECT_TRUE(Model().OpenGameStartingView());
    EXPECT_FALSE(Model().IsGameViewAdded());
    EXPECT_FLOAT_EQ(Model().MaxPlayTimeSecs(), 12.f);
    EXPECT_TRUE(Model().CanLeave());
    EXPECT_TRUE(Model().WaitForPotAnimation());
}

TEST(TableScoreboardModel, HandsInOrderAndChangesReported) {
    inject::InjectionBinder binder(std::make_shared<inject::detail::SharedScope>(), true);
    binder.BindSingleton<ScoreboardUpdatedSignal>();
    binder.BindSingleton<IScoreboardModel, ScoreboardModel>();
    std::vector<size_t> reported;
    binder.Get<ScoreboardUpdatedSignal>()->AddListener(
        [&](const std::vector<TurnScoresPtr>& hands) { reported.push_back(hands.size()); });
    auto model = binder.Get<IScoreboardModel>();

    EXPECT_FALSE(model->UpdateTurnScore(0, 2, 5)) << "no hand yet";
    EXPECT_FALSE(model->UpdateLastTurnScores(std::make_shared<TurnScores>()));
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(model->IsAvailable());

    auto first = std::make_shared<TurnScores>(TurnScores{{1, 10}, {2, 4}});
    model->Set({first, std::make_shared<TurnScores>(TurnScores{{1, 3}})});
    EXPECT_EQ(model->GetTurnScores(0), first) << "the map given is kept";
    EXPECT_EQ(model->GetTurnScores(2), nullptr);
    EXPECT_EQ(model->GetTurnScores(-1), nullptr);
    // Seat 4 had no entry in the second hand, so the update adds one. Hands are numbered from 0.
    EXPECT_TRUE(model->UpdateTurnScore(1, 4, 7));
    EXPECT_EQ(model->GetTurnScores(1)->at(4), 7);
    model->AddScores(std::make_shared<TurnScores>());
    EXPECT_EQ(model->GetPlayedTurnCount(), 3);
    model->Clear();
    EXPECT_FALSE(model->IsAvailable());
    // One report for each successful change, with the number of hands after it: setting two,
    // updating a score, adding a third, clearing. The two refused updates at the start left no
    // entry.
    EXPECT_EQ(reported, (std::vector<size_t>{2, 2, 3, 0}));
}

}  // namespace
}  // namespace kolvar::table
