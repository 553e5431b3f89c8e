/*
 * Follows handles through the life and death of their target. A handle is made from a live object,
 * copied to a base-type handle or cast down with As, and must read as null once the target is
 * destroyed or invalidated. Asking an empty handle is allowed and gives null or false, while
 * reaching through one ends the process.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Handle.h"

namespace kolvar::base {
namespace {

struct Base : base::Trackable {
    virtual ~Base() = default;
    int value = 1;
};
struct Derived : Base {
    int extra = 2;
};

TEST(HandleTest, IsNullAfterTargetDiesAndNeverComesBack) {
    auto target = std::make_unique<Derived>();
    base::Handle<Derived> h = base::MakeHandle(target.get());
    base::Handle<Base> asBase = h;
    EXPECT_EQ(h.Get(), target.get());
    EXPECT_EQ(asBase->value, 1);
    EXPECT_TRUE(h == asBase);
    target.reset();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(asBase);
    // A new object at the same address is a different target.
    auto again = std::make_unique<Derived>();
    EXPECT_EQ(h.Get(), nullptr);
    // Even if the allocator hands out the old address again, h must not compare equal, so equality
    // can't rest on the raw address alone.
    EXPECT_FALSE(base::MakeHandle(again.get()) == h);
}

TEST(HandleTest, InvalidateEndsHandlesBeforeDestruction) {
    Derived target;
    base::Handle<Base> h = base::MakeHandle<Base>(&target);
    EXPECT_TRUE(h.As<Derived>());
    target.Invalidate();
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.As<Derived>());
}

TEST(HandleTest, DownCastOfWrongTypeIsEmpty) {
    Base target;
    EXPECT_FALSE(base::MakeHandle(&target).As<Derived>());
    base::Handle<Base> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
}

TEST(HandleDeathTest, ReachingThroughADeadOrEmptyHandleStopsWithALogLine) {
    auto target = std::make_unique<Derived>();
    base::Handle<Derived> h = base::MakeHandle(target.get());
    EXPECT_EQ((*h).extra, 2);
    target.reset();
    // EXPECT_DEATH runs its statement in a child process, so the test goes on after each abort.
    // The .* lets the type name carry its unnamed namespace.
    EXPECT_DEATH((void)(*h).extra, "handle to kolvar::base::.*Derived was reached through");
    EXPECT_DEATH((void)h->extra, "after its target had gone");
    base::Handle<Base> empty;
    EXPECT_DEATH((void)empty->value, "handle to kolvar::base::.*Base was reached through");
}

}  // namespace
}  // namespace kolvar::base
