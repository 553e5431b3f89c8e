/*
 * Posts work from a worker thread and from inside a running post, then drains on the test's own
 * thread. The queue is shared by the process, so the test empties it first to make its counts
 * exact.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/MainThread.h"

namespace kolvar::base {
namespace {

TEST(MainThreadTest, RunsPostsFromOtherThreadsInOrderAndDefersPostsMadeDuringTheDrain) {
    base::MainThread::Drain();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) base::MainThread::Post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    base::MainThread::Post([&] { base::MainThread::Post([&] { seen.push_back(-1); }); });
    EXPECT_EQ(base::MainThread::Drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(base::MainThread::Pending(), 1u);
    base::MainThread::Drain();
    EXPECT_EQ(seen.back(), -1);
}

}  // namespace
}  // namespace kolvar::base
