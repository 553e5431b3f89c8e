// Scrolling a long list allocates nothing once its pool of views is full: every global operator
// new of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "STScrollFixture.h"

namespace {
std::atomic<long> allocations{0};
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The nothrow forms too (std::stable_sort's buffer uses them): they are freed by the operators
// below, so they must come from the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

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
