// Scrolling a long list allocates nothing once its pool of views is full, the salon's table list
// included once its rows have shown every table: every global operator new of this test program
// is counted.
#include <gtest/gtest.h>

#include "STScrollFixture.h"
#include "tests/lobby/RoomFixture.h"
#include "tests/platform/base/CountingNew.h"

using kolvar::base::testing::allocations;

namespace kolvar::lobby::testing {
namespace {

class STScrollAllocationTest : public STScrollFixture {};

TEST_F(STScrollAllocationTest, ThePoolStopsGrowingAndScrollingAllocatesNothing) {
    STScroll* list = MakeList(250);
    AddEntries(*list, 200);
    list->Refresh();
    // Down to the end and back, 7 px a frame, so rows enter and leave every few frames.
    auto sweep = [&] {
        for (float y = 0; y <= 19800; y += 7) ScrollTo(y);
        for (float y = 19800; y >= 0; y -= 7) ScrollTo(y);
    };
    sweep();
    size_t views = content->ChildCount();
    EXPECT_LE(views, 6u);  // the rows in view, plus one, plus the one a refresh may borrow
    long before = allocations.load();
    sweep();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(content->ChildCount(), views);
}

class SalonListAllocationTest : public RoomFixture {};

TEST_F(SalonListAllocationTest, ScrollingTablesSeenBeforeAllocatesNothing) {
    // 200 tables: a player the client does not know, a robot and two free seats each, every
    // tenth table with a player it knows; hands running at every other table.
    auto known = Model().AddOrUpdateUser(gameserver::MakeUser(
        30, "ali", {Variable::String(connection::UserHelper::SCREEN_NAME, "Ali Bey")}));
    for (int i = 0; i < 200; ++i) {
        auto table = SalonTable(100 + i, "caylakvesk" + std::to_string(i + 1), 4, i % 2 == 0);
        Seat(table, 1, "oyuncu" + std::to_string(i), i % 3 ? "m" : "f");
        Seat(table, 2, "Robot2_R");
        if (i % 10 == 0) Seat(table, 3, "ali");
        AddTable(table);
    }
    auto* view = OpenSalon();
    ASSERT_NE(view, nullptr);
    auto* content = view->STScroll->STContent.Get();
    const float end = content->Height() - view->STScroll->Rect().Height();
    ASSERT_GT(end, 20000.0f);
    auto sweep = [&] {
        for (float y = 0; y <= end; y += 31) {
            content->SetAnchoredY(y);
            loop.AdvanceFrames(1);
        }
        for (float y = end; y >= 0; y -= 31) {
            content->SetAnchoredY(y);
            loop.AdvanceFrames(1);
        }
    };
    sweep();
    // Half the pictures arrive; the others stay pending.
    for (size_t i = 0; i < pictures->promises.size(); i += 2)
        if (pictures->promises[i]->IsPending())
            pictures->promises[i]->Resolve(engine::Texture::Filled(2, 2, 0xFF0000FF));
    sweep();

    // The home screen under the salon drops its chips every 10 s with new tweens: not the list's.
    tweens.KillDelaysOf(base::MakeHandle(home));
    loop.AdvanceFrames(120);

    const size_t requests = pictures->promises.size();
    const long before = allocations.load();
    sweep();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(pictures->promises.size(), requests);
    EXPECT_EQ(view->STScroll->OccupantCount(), 201u);
}

}  // namespace
}  // namespace kolvar::lobby::testing
