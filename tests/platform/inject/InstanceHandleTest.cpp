#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Log.h"
#include "platform/inject/InstanceHandle.h"

namespace kolvar::inject {
namespace {

struct Home : base::Trackable {
    int calls = 0;
};

TEST(InjectInstanceHandle, LastSetterWinsAndOnlyTheNamedInstanceClears) {
    base::LogCapture log;
    InstanceHandle<Home> instance("HomeViewMediator.Instance");
    auto first = std::make_unique<Home>();
    auto second = std::make_unique<Home>();
    instance.Set(first.get());
    instance.Set(second.get());
    EXPECT_EQ(instance.Get(), second.get());
    instance.Clear(first.get());  // the old one going away leaves the new one
    EXPECT_EQ(instance.Get(), second.get());
    instance.Call([](Home& h) { ++h.calls; });
    EXPECT_EQ(second->calls, 1);
    // Destroyed without clearing: the handle is empty, and calls through it do nothing.
    second.reset();
    EXPECT_FALSE(instance);
    instance.Call([](Home& h) { ++h.calls; });
    EXPECT_TRUE(log.Contains(base::LogLevel::Debug, "HomeViewMediator.Instance is empty"));
    EXPECT_EQ(first->calls, 0);
    instance.Set(first.get());
    instance.Clear(first.get());
    EXPECT_EQ(instance.Get(), nullptr);
}

}  // namespace
}  // namespace kolvar::inject
