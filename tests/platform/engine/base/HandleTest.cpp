/*
 * Checks the engine's handle: it gives its target while that lives, and null for good after
 * destruction or Invalidate. Casts to a base type and back down share that fate.
 */
#include "platform/engine/base/Handle.h"

#include <gtest/gtest.h>

#include <memory>

namespace kolvar::engine {
namespace {

struct Base : Trackable {
    virtual ~Base() = default;
    int value = 1;
};
struct Derived : Base {
    int extra = 2;
};

TEST(Handle, IsNullAfterTargetDiesAndNeverComesBack) {
    auto target = std::make_unique<Derived>();
    Handle<Derived> h = MakeHandle(target.get());
    Handle<Base> asBase = h;
    EXPECT_EQ(h.Get(), target.get());
    EXPECT_EQ(asBase->value, 1);
    EXPECT_TRUE(h == asBase);
    target.reset();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(asBase);
    // A new object at the same address is a different target.
    auto again = std::make_unique<Derived>();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(MakeHandle(again.get()) == h);
}

TEST(Handle, InvalidateEndsHandlesBeforeDestruction) {
    Derived target;
    Handle<Base> h = MakeHandle<Base>(&target);
    // The handle is typed Base but the object is a Derived, so the down cast succeeds here. After
    // Invalidate the same cast is empty, although the object is still alive on the stack.
    EXPECT_TRUE(h.As<Derived>());
    target.Invalidate();
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.As<Derived>());
}

TEST(Handle, DownCastOfWrongTypeIsEmpty) {
    Base target;
    EXPECT_FALSE(MakeHandle(&target).As<Derived>());
    Handle<Base> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
}

}  // namespace
}  // namespace kolvar::engine
