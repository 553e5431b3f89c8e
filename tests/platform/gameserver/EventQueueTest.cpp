/*
 * Checks that a bounded queue passes items between threads in push order, and that its capacity
 * turns away an ordinary push but not a forced one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gameserver/EventQueue.h"

namespace kolvar::gameserver {
namespace {

TEST(EventQueue, ItemsFromAnotherThreadArriveInOrderAndOnlyWhatWasQueuedIsDrained) {
    // The capacity is far above the 1000 items, so no push is refused and every value must come
    // out.
    EventQueue<int> queue(100000);
    std::atomic<bool> go{false};
    std::thread producer([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 1000; ++i) queue.Push(i);
    });
    go = true;
    std::vector<int> drained;
    // The deadline turns a lost item into a failed size check rather than an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t calls = 0;
    while (drained.size() < 1000 && std::chrono::steady_clock::now() < deadline) {
        const size_t before = drained.size();
        const size_t n = queue.DrainInto(drained);
        EXPECT_EQ(drained.size(), before + n);
        ++calls;
    }
    // Join comes before the fatal assertions, because returning with the thread still joinable
    // would terminate the process.
    producer.join();
    ASSERT_EQ(drained.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(drained[static_cast<size_t>(i)], i);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_GE(calls, 1u);
}

TEST(EventQueue, CapacityRefusesPushButNotTheClosingItem) {
    EventQueue<int> queue(3);
    EXPECT_TRUE(queue.Push(1));
    EXPECT_TRUE(queue.Push(2));
    EXPECT_TRUE(queue.Push(3));
    EXPECT_FALSE(queue.Push(4));
    // The forced item joins the tail of a full queue, behind 3, while the refused 4 leaves no
    // trace.
    queue.PushAlways(5);
    std::vector<int> drained;
    queue.DrainInto(drained);
    EXPECT_EQ(drained, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(queue.Push(6)) << "room again after a drain";
}

}  // namespace
}  // namespace kolvar::gameserver
