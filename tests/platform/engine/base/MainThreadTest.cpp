/*
 * Checks that posts from a worker run in order on the draining thread, and that a post made during
 * a drain waits for the next one.
 */
#include "platform/engine/base/MainThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kolvar::engine {
namespace {

TEST(MainThread, RunsPostsFromOtherThreadsInOrderAndDefersPostsMadeDuringTheDrain) {
    MainThread::Drain();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) MainThread::Post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    MainThread::Post([&] { MainThread::Post([&] { seen.push_back(-1); }); });
    // 100 worker posts plus the outer post make 101. The inner post is left pending, so seen has
    // no -1 yet.
    EXPECT_EQ(MainThread::Drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(MainThread::Pending(), 1u);
    MainThread::Drain();
    EXPECT_EQ(seen.back(), -1);
}

}  // namespace
}  // namespace kolvar::engine
