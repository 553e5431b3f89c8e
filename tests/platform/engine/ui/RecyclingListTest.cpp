#include <cmath>
#include <map>
#include <set>

#include "UiFixture.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/ui/RecyclingList.h"
#include "platform/engine/ui/ScrollRect.h"

namespace kolvar::engine::testing {
namespace {

// Keeps what each row shows, as a list owner does.
struct Owner : IRecyclingListOwner {
    std::map<RecyclingRow*, int> shows;
    std::vector<float> recordHeights;  // preferred height of each record's content, when measured
    int binds = 0, shifts = 0, heightCalls = 0, pulls = 0;
    void OnBindRow(RecyclingRow& row, int index) override {
        ++binds;
        shows[&row] = index;
        if (size_t(index) < recordHeights.size())
            row.Object()->Find<LayoutElement>()->SetPreferredHeight(recordHeights[size_t(index)]);
    }
    void OnRowIndexShifted(RecyclingRow& row, int, int newIndex) override {
        ++shifts;
        shows[&row] = newIndex;
    }
    bool RowHasPendingSizeChange(int index) const override { return !settled.count(index); }
    void OnBeforeRowHeightApplied(RecyclingRow&, int index, float) override {
        ++heightCalls;
        measured.push_back(index);
    }
    std::set<int> settled;      // records whose rows need no measuring
    std::vector<int> measured;  // rows measured, in order
    void OnPullReleased(int) override { ++pulls; }
};

class RecyclingListTest : public UiFixture {
protected:
    RecyclingListTest() {
        view = Box(canvasObject, "List", 0, 0, 300, 400);
        scroll = view->Add<ScrollRect>();
        scroll->SetHorizontal(false);
        scroll->SetInertia(false);
        scroll->SetMovementType(ScrollRect::Movement::Clamped);
        content = Box(view, "Content", 0, 0, 300, 0, false);
        scroll->SetContent(&content->Rect());
        SceneObject* row = Box(view, "Row", 0, 0, 300, 100);
        row->Add<LayoutElement>();
        list = view->Add<RecyclingList>();
        list->SetTemplate(row);
        list->SetOwner(&owner);
    }
    // Every shown row shows the record of its index, and the rows cover exactly [first, last].
    void ExpectRows(int first, int last) {
        auto rows = list->ShownRows();
        ASSERT_EQ(int(rows.size()), last - first + 1);
        for (int i = 0; i < int(rows.size()); ++i) {
            EXPECT_EQ(rows[size_t(i)]->Index(), first + i);
            EXPECT_EQ(owner.shows[rows[size_t(i)]], first + i);
            EXPECT_TRUE(rows[size_t(i)]->Object()->ActiveSelf());
        }
    }
    float ScreenTopOf(int index) {
        return list->RowAt(index)->Object()->Rect().WorldCorners()[1].y;
    }

    SceneObject* view = nullptr;
    SceneObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    RecyclingList* list = nullptr;
    Owner owner;
};

TEST_F(RecyclingListTest, OnlyTheRowsInViewPlusOneExistAndReusedRowsAreRebound) {
    list->Reset(50);
    ExpectRows(0, 4);  // 400 px of 100 px rows, plus one
    EXPECT_FLOAT_EQ(list->ContentHeight(), 5000);
    size_t objects = content->ChildCount();
    struct Case {
        int index;
        int first, last;
    } cases[] = {{2, 2, 6}, {10, 10, 14}, {46, 46, 49}, {0, 0, 4}};
    for (const Case& c : cases) {
        list->ScrollTo(c.index);
        driver.RunFrames(1);
        ExpectRows(c.first, c.last);
        EXPECT_FLOAT_EQ(ScreenTopOf(c.first), 400)
            << c.index;  // the row's top at the viewport's top
    }
    EXPECT_LE(content->ChildCount(), objects + 1);  // holders are reused, not made anew
    // The last rows cannot reach the top: the content ends at the viewport's bottom.
    list->ScrollTo(49);
    ExpectRows(46, 49);
}

TEST_F(RecyclingListTest, InsertionsAndRemovalsKeepIndicesAndTheEndEdgeWhenAsked) {
    list->Reset(20);
    list->ScrollTo(5);
    ExpectRows(5, 9);
    float before = ScreenTopOf(7);
    // Two records at the start, keeping the end edge: what is shown does not move.
    list->InsertAtStart(2, true);
    ExpectRows(7, 11);
    EXPECT_FLOAT_EQ(ScreenTopOf(9), before);  // record 7 is now index 9, still in the same place
    EXPECT_GT(owner.shifts, 0);
    // Without the flag the top stays put: the shown records move down by the inserted height.
    list->InsertAtStart(1, false);
    ExpectRows(7, 11);
    EXPECT_FLOAT_EQ(ScreenTopOf(10), before - 100);
    // Removing a shown record shifts the rows below it up by one index.
    list->RemoveAt(8);
    ExpectRows(7, 11);
    EXPECT_EQ(list->Count(), 22);
    list->InsertAtEnd(3, false);
    EXPECT_EQ(list->Count(), 25);
    ExpectRows(7, 11);
}

TEST_F(RecyclingListTest, MeasuringSizesRowsByTheirContentAndSmoothScrollArrives) {
    owner.recordHeights = {50, 150, 80, 120, 60, 90, 200, 40};
    list->Reset(8);
    list->RequestMeasure();
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(list->RowHeight(0), 50);
    EXPECT_FLOAT_EQ(list->RowHeight(1), 150);
    EXPECT_FLOAT_EQ(list->RowTop(3), 280);
    EXPECT_GE(owner.heightCalls, 4);
    list->ScrollTo(3, 0.5f);
    driver.Advance(0.25);
    ASSERT_NE(list->RowAt(3), nullptr);
    EXPECT_GT(ScreenTopOf(3), 120);  // on its way up from 400 - 280
    EXPECT_LT(ScreenTopOf(3), 400);
    driver.Advance(0.5);
    list->RequestMeasure();
    driver.RunFrames(1);
    EXPECT_NEAR(ScreenTopOf(3), 400, 0.01);
}

// A measuring pass sizes only the rows whose records changed since they were measured, and a
// smooth scroll moves the rows by whole pixels on its way.
TEST_F(RecyclingListTest, MeasuringSkipsSettledRowsAndSmoothScrollStepsByWholePixels) {
    owner.recordHeights = {50, 150, 80, 120, 60, 90, 200, 40};
    list->Reset(8);
    list->RequestMeasure();
    driver.RunFrames(1);
    ASSERT_FLOAT_EQ(list->RowHeight(1), 150);
    for (int i = 0; i < 8; ++i) owner.settled.insert(i);
    owner.measured.clear();
    owner.recordHeights[1] = 300;
    list->Refresh();  // rebinds every row in view
    list->RequestMeasure();
    driver.RunFrames(1);
    EXPECT_TRUE(owner.measured.empty());
    EXPECT_FLOAT_EQ(list->RowHeight(1), 150);
    owner.settled.erase(1);
    list->RequestMeasure();
    driver.RunFrames(1);
    EXPECT_EQ(owner.measured, std::vector<int>{1});
    EXPECT_FLOAT_EQ(list->RowHeight(1), 300);

    auto contentTop = [&] { return content->Rect().WorldCorners()[1].y; };
    const float start = contentTop();
    list->ScrollTo(3, 0.5f);
    for (int frame = 0; frame < 40; ++frame) {
        driver.RunFrames(1);
        const float moved = contentTop() - start;
        EXPECT_EQ(moved, std::round(moved)) << frame;
    }
    EXPECT_FLOAT_EQ(contentTop() - start, list->RowTop(3));
}

TEST_F(RecyclingListTest, PullingPastTheTopShowsTheIndicatorAndReportsTheRelease) {
    scroll->SetMovementType(ScrollRect::Movement::Elastic);
    SceneObject* indicator = Box(view, "Spinner", 0, 350, 50, 50, false);
    indicator->SetActive(false);
    list->SetPullIndicator(indicator);
    list->SetPullThreshold(30);
    list->Reset(10);
    driver.DragBetween({150, 300}, {150, 290}, 1);  // not a drag at all
    driver.DragBetween({150, 300}, {150, 260}, 2);  // a drag, but not past the threshold
    EXPECT_EQ(owner.pulls, 0);
    EXPECT_FALSE(indicator->ActiveSelf());
    // The pointer moves down (screen y falls): the list is pulled down past its top.
    queue.Push(InputEvent::Down(150, 300));
    driver.RunFrames(1);
    for (int y = 280; y >= 100; y -= 20) {
        queue.Push(InputEvent::Move(150, float(y)));
        driver.RunFrames(1);
    }
    EXPECT_LT(scroll->VerticalContentOffset(), -30);
    EXPECT_TRUE(indicator->ActiveSelf());
    queue.Push(InputEvent::Up(150, 100));
    driver.RunFrames(1);
    EXPECT_EQ(owner.pulls, 1);
    list->HidePullIndicator();
    EXPECT_FALSE(indicator->ActiveSelf());
    // The released list springs back to its top.
    driver.Advance(1.0);
    EXPECT_NEAR(scroll->VerticalContentOffset(), 0, 0.5);
}

TEST_F(RecyclingListTest, TheWheelOverTheListScrollsItWithinItsEndsAndNowhereElse) {
    // Even an elastic list: the wheel never pulls it past an end.
    scroll->SetMovementType(ScrollRect::Movement::Elastic);
    list->Reset(50);  // 5000 px of rows in a 400 px view
    const Vector2 over{150, 200}, beside{600, 600};
    struct Case {
        Vector2 at;
        float notches;  // away from the user
        float offset;   // afterwards
        int first, last;
    } cases[] = {
        {over, -1, ScrollRect::kWheelStep, 0, 5},
        {beside, -5, ScrollRect::kWheelStep, 0, 5},  // not over the list: nothing moves
        {over, 2, 0, 0, 4},                          // stops at the top
        {over, -1000, 4600, 46, 49},                 // stops at the bottom
        {over, -1, 4600, 46, 49},
    };
    for (const Case& c : cases) {
        driver.WheelAt(c.at, {0, c.notches});
        driver.Advance(0.5);  // nothing springs back or drifts afterwards
        EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), c.offset) << c.notches;
        ExpectRows(c.first, c.last);
    }
    // A wheel turn ends an eased scroll instead of fighting it.
    list->ScrollTo(0, 0.5f);
    driver.Advance(0.1);
    const float under = scroll->VerticalContentOffset();
    driver.WheelAt(over, {0, -1});
    driver.Advance(1.0);
    EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), under + ScrollRect::kWheelStep);
}

}  // namespace
}  // namespace kolvar::engine::testing
