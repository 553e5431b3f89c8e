// The lobby's fixed-height recycling list: which entries have views at which offsets, the grid,
// reuse of views across scrolling and removal, ordering and clicks by the derived list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "STScrollFixture.h"

namespace kolvar::lobby::testing {
namespace {

using Placed = std::map<std::string, std::pair<float, float>>;

// Entries first..last in one column at their rows.
Placed Column(int first, int last) {
    Placed out;
    for (int i = first; i <= last; ++i) out[std::to_string(i)] = {0.0f, -100.0f * float(i)};
    return out;
}

class STScrollTest : public STScrollFixture {};

TEST_F(STScrollTest, ShowsTheRowsInViewPlusTheFirstAtTheBottomEdgeWhileScrolling) {
    STScroll* list = MakeList(250);
    AddEntries(*list, 10);
    EXPECT_TRUE(Shown(*list).empty());  // nothing is laid out before the first refresh
    EXPECT_FLOAT_EQ(content->Rect().Height(), 1000);
    list->Refresh();
    EXPECT_EQ(Shown(*list), Column(0, 3));  // entry 3's top edge (300) is below the bottom (250)
    struct Case {
        float offset;
        int first, last;  // last < first: nothing shown
    } cases[] = {
        {100, 0, 4},    // row 0's bottom edge touches the top: still shown
        {101, 1, 4},    // now it is out
        {350, 3, 6},    // row 2 is wholly above; entry 6's top edge lies on the bottom edge
        {950, 9, 9},    // the last row
        {1101, 0, -1},  // the first visible row is past the last entry
        {-40, 0, 3},    // pulled down past the top: entry 3's top edge is at 340
        {0, 0, 3},
    };
    std::map<std::string, const STItem*> before;
    for (const Case& c : cases) {
        ScrollTo(c.offset);
        EXPECT_EQ(Shown(*list), Column(c.first, c.last)) << c.offset;
        // An entry still in view keeps its view.
        for (const auto& h : list->usedItems)
            if (before.count(h->data->id)) {
                EXPECT_EQ(before[h->data->id], h.Get()) << c.offset;
            }
        before.clear();
        for (const auto& h : list->usedItems) before[h->data->id] = h.Get();
    }
}

TEST_F(STScrollTest, PlacesTheSameRowsForOtherViewportsAndShortLists) {
    struct Case {
        float viewport;
        int entries;
        int last;
    } cases[] = {
        {300, 10, 3},  // entry 3's top edge lies exactly on the bottom edge
        {250, 3, 2},   // fewer entries than fit
        {250, 0, -1},
    };
    for (const Case& c : cases) {
        STScroll* list = MakeList(c.viewport);
        AddEntries(*list, c.entries);
        list->Refresh();
        EXPECT_EQ(Shown(*list), Column(0, c.last)) << c.viewport << " " << c.entries;
        scene.Destroy(view);
    }
}

TEST_F(STScrollTest, AGridPlacesEntriesByColumnAndRow) {
    STScroll* list = MakeList(250, 3);
    AddEntries(*list, 7);
    EXPECT_FLOAT_EQ(content->Rect().Height(), 300);  // three rows for seven entries
    list->Refresh();
    Placed expected;
    for (int i = 0; i < 7; ++i)
        expected[std::to_string(i)] = {100.0f * float(i % 3), -100.0f * float(i / 3)};
    EXPECT_EQ(Shown(*list), expected);  // entry 4 at column 1, row 1
    ScrollTo(101);                      // row 0 leaves, the entries from row 1 stay
    expected.erase("0");
    expected.erase("1");
    expected.erase("2");
    EXPECT_EQ(Shown(*list), expected);
}

TEST_F(STScrollTest, EntriesAreKeyedByIdAndRemovalLaysTheRestOut) {
    STScroll* list = MakeList(250);
    list->Add({"a", std::make_shared<int>(1)});
    list->Add({"a", std::make_shared<int>(2)});  // a second add of the id keeps the first
    list->Add({"b", std::make_shared<std::string>("x")});
    list->Add({"c", {}});
    ASSERT_EQ(list->Data.size(), 3u);
    EXPECT_EQ(**list->Find("a")->getData<int>(), 1);
    EXPECT_FALSE(list->Find("b")->getData<int>().has_value());  // another payload type
    EXPECT_EQ(*list->Find("c")->getData<int>(), nullptr);       // no payload
    list->Remove("missing");
    EXPECT_EQ(list->Data.size(), 3u);

    for (const char* id : {"a", "b", "c"}) list->Remove(id);
    AddEntries(*list, 6);
    list->Refresh();
    ASSERT_EQ(Shown(*list), Column(0, 3));
    const STItem* viewOf2 = nullptr;
    for (const auto& h : list->usedItems)
        if (h->data->id == "2") viewOf2 = h.Get();
    // Removing a shown entry moves the ones below it up a row; the view left over is freed.
    list->Remove("1");
    EXPECT_EQ(Shown(*list),
              (Placed{{"0", {0, 0}}, {"2", {0, -100}}, {"3", {0, -200}}, {"4", {0, -300}}}));
    for (const auto& h : list->usedItems)
        if (h->data->id == "2") {
            EXPECT_EQ(h.Get(), viewOf2);  // it stays with its entry
        }
    EXPECT_EQ(list->freeItems.size(), 1u);
    EXPECT_FLOAT_EQ(content->Rect().Height(), 500);
    // An emptied list hides every view.
    for (const char* id : {"0", "2", "3", "4", "5"}) list->Remove(id);
    EXPECT_TRUE(Shown(*list).empty());
    EXPECT_EQ(list->freeItems.size(), 5u);
    EXPECT_FLOAT_EQ(content->Rect().Height(), 0);
}

// Orders entries by descending id and keeps the entries clicked, as the lists of the salon do.
class Descending : public engine::Cloneable<Descending, STScroll> {
public:
    std::vector<std::string> clicked;

protected:
    void SortItems() override {
        std::sort(Data.begin(), Data.end(),
                  [](const STItemDataPtr& a, const STItemDataPtr& b) { return a->id > b->id; });
    }
    void OnItemClick(lobby::STItem& item) override { clicked.push_back(item.data->id); }
};

TEST_F(STScrollTest, TheDerivedListOrdersEntriesAndHearsClicksOnTheirCurrentView) {
    auto* list = MakeList<Descending>(250);
    AddEntries(*list, 8);
    list->Refresh();
    EXPECT_EQ(Shown(*list),
              (Placed{{"7", {0, 0}}, {"6", {0, -100}}, {"5", {0, -200}}, {"4", {0, -300}}}));
    ScrollTo(500);  // the views of 7 and 6 are bound again further down
    auto clickOn = [&](const std::string& id) {
        for (const auto& h : list->usedItems)
            if (h->data->id == id) h->Object()->Find<engine::Button>()->onClick.Invoke();
    };
    clickOn("2");
    clickOn("0");
    EXPECT_EQ(list->clicked, (std::vector<std::string>{"2", "0"}));
}

TEST_F(STScrollTest, TheWheelOverTheListScrollsItWithinItsEnds) {
    STScroll* list = MakeList(250);  // a free-moving scroll view: only the wheel stops at the ends
    AddEntries(*list, 10);
    list->Refresh();
    const engine::Vector2 over{150, 1000 - 125}, beside{600, 300};
    struct Case {
        engine::Vector2 at;
        float notches;  // away from the user
        int first, last;
    } cases[] = {
        {over, -2, 1, 4},     // 120 px down
        {beside, -2, 1, 4},   // not over the list
        {over, -1000, 7, 9},  // stops with the last row at the bottom edge (750 px)
        {over, 1000, 0, 3},   // and at the top
    };
    for (const Case& c : cases) {
        driver.WheelAt(c.at, {0, c.notches});
        EXPECT_EQ(Shown(*list), Column(c.first, c.last)) << c.notches;
    }
    EXPECT_FLOAT_EQ(list->ContentOffset(), 0);
    driver.WheelAt(over, {0, -1000});
    EXPECT_FLOAT_EQ(list->ContentOffset(), 750);
}

}  // namespace
}  // namespace kolvar::lobby::testing
