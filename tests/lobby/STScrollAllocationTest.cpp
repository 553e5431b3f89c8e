// Scrolling a long list allocates nothing once its pool of views is full: every global operator
// new of this test program is counted.
#include <gtest/gtest.h>

#include "STScrollFixture.h"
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

}  // namespace
}  // namespace kolvar::lobby::testing
