/*
 * Drives BoardQueue by hand, with one Tick standing for one frame, and reads the order of starts
 * from a shared log. An action made by Named either ends itself inside its own start or parks its
 * Done in open, where EndOldest later calls it. The tests pin down when the next action may start,
 * what may go ahead of waiting ones, and what can still be removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardgame/BoardQueue.h"

namespace kolvar::cardgame {
namespace {

using Kind = BoardQueue::Kind;
using Done = BoardQueue::Done;

// A queue whose actions write their names into a log when they start, and keep their Done so
// the test ends them.
class BoardQueueTest : public ::testing::Test {
protected:
    void AddNamed(const std::string& name, Kind kind = Kind::Hand, bool instant = false,
                  std::uint64_t group = 0) {
        queue.Add(kind, Named(name, instant), group);
    }
    BoardQueue::Run Named(const std::string& name, bool instant) {
        // The name is copied into the closure because the action runs in a later Tick, when the
        // caller's string may be gone.
        return [this, name, instant](const Done& done) {
            log.push_back(name);
            if (instant)
                done();
            else
                open.push_back(done);
        };
    }
    void EndOldest() {
        ASSERT_FALSE(open.empty());
        // Copied out and erased before the call, so the Done does not run while its own entry is
        // still in open.
        auto done = open.front();
        open.erase(open.begin());
        done();
    }

    BoardQueue queue;
    std::vector<std::string> log;
    std::vector<Done> open;
};

TEST_F(BoardQueueTest, OneStartAFrameAndNoneBeforeThePreviousEnded) {
    AddNamed("a");
    AddNamed("b", Kind::Hand, true);
    AddNamed("c", Kind::Hand, true);
    EXPECT_TRUE(log.empty()) << "an action starts at the next frame, not inside Add";
    queue.Tick();
    queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a"})) << "b waits for a to end";
    EndOldest();
    queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}))
        << "an instant action still takes a frame of its own";
    EXPECT_FALSE(queue.Running());
}

TEST_F(BoardQueueTest, ADoneEndsOnlyItsOwnActionAndOnlyOnce) {
    AddNamed("a");
    queue.Tick();
    // EndOldest erases the entry, so a copy is kept to call it a second time.
    Done first = open.front();
    EndOldest();
    AddNamed("b");
    AddNamed("c");
    queue.Tick();
    first();  // a second end of "a" while "b" runs
    // Had the second call ended b, this Tick would start c and the log would hold three names.
    queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(queue.Running());
}

TEST_F(BoardQueueTest, ExpandedStepsRunBeforeWhatWasQueuedBehindTheAction) {
    queue.Add(Kind::Hand, [this](const Done& done) {
        log.push_back("played");
        std::vector<BoardQueue::Action> steps;
        for (const char* step : {"flight", "capture", "turn"})
            steps.push_back({Kind::Hand, 0, Named(step, true)});
        // The steps go in while "played" is still running, so they land ahead of "finish", which
        // was queued earlier than they were.
        queue.AddFront(std::move(steps));
        done();
    });
    AddNamed("finish", Kind::Other, true);
    // Five actions at one a frame need five Ticks; the sixth shows that nothing runs twice.
    for (int i = 0; i < 6; ++i) queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"played", "flight", "capture", "turn", "finish"}));
}

TEST_F(BoardQueueTest, AnActionRunNowHoldsTheQueueUntilItEnds) {
    AddNamed("waiting text", Kind::Other, true);  // taken, not started
    queue.RunNow(Kind::Hand, Named("first deal", false));
    AddNamed("robot's play");
    queue.Tick();
    queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first deal"}));
    EndOldest();
    for (int i = 0; i < 3; ++i) queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first deal", "waiting text", "robot's play"}));
}

TEST_F(BoardQueueTest, DroppingAndCancellingTakeOnlyActionsThatHaveNotStarted) {
    AddNamed("deal");
    queue.Tick();
    AddNamed("play", Kind::Hand, true);
    AddNamed("double", Kind::Message, true);
    const auto mine = queue.NewGroup();
    AddNamed("my flight", Kind::Hand, true, mine);
    AddNamed("vs", Kind::Message, true);
    // Takes "play" and "my flight"; the two messages and the running "deal" stay.
    queue.DropWaiting(Kind::Hand);
    EXPECT_FALSE(queue.CancelGroup(mine)) << "already dropped";
    EndOldest();
    for (int i = 0; i < 4; ++i) queue.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"deal", "double", "vs"}));

    const auto group = queue.NewGroup();
    AddNamed("flight", Kind::Hand, true, group);  // taken at once: pending for the next frame
    AddNamed("turn", Kind::Hand, true, group);
    AddNamed("later", Kind::Hand, true);
    EXPECT_TRUE(queue.CancelGroup(group));
    queue.Tick();
    queue.Tick();
    EXPECT_EQ(log.back(), "later");
    // Three names from the first half plus "later": neither "flight" nor "turn" ever started.
    EXPECT_EQ(log.size(), 4u);
}

}  // namespace
}  // namespace kolvar::cardgame
