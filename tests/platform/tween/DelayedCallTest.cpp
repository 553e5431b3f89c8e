/*
 * Covers the timed calls of TweenManager: single delays, counted repeats and endless ones. Time
 * moves only when a test calls Update or steps the Frames helper, so each expected frame or count
 * can be worked out by hand. Callbacks record the frame, a count or a label, and the tests compare
 * these records. Every call is tied to an owner, and the later tests follow what happens when the
 * owner dies, is empty or has its calls killed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TweenTestSupport.h"
#include "platform/base/Log.h"

namespace kolvar::tween::testing {
namespace {

struct DelayCase {
    double seconds;
    int frame;  // the 60 Hz frame it must fire on
};

TEST(DelayedCall, FiresOnTheFrameItsDelayIsReached) {
    // The frame is the delay times 60, rounded up to a whole frame: 0.05 s is frame 3, and 1.01 s
    // is 60.6, so frame 61.
    const DelayCase cases[] = {{0.05, 3}, {0.1, 6}, {0.5, 30}, {1.0, 60}, {1.01, 61}, {20.0, 1200}};
    for (const auto& c : cases) {
        TweenManager m;
        Frames frames(m);
        Box owner;
        int firedOn = -1;
        int calls = 0;
        m.Delay(owner.Handle(), c.seconds, [&] {
            firedOn = frames.Frame();
            ++calls;
        });
        // The 120 frames after the due one would reveal a second call.
        frames.Run(c.frame + 120);
        EXPECT_EQ(firedOn, c.frame) << c.seconds << " s";
        EXPECT_EQ(calls, 1) << c.seconds << " s";
    }
}

TEST(DelayedCall, MadeInsideAnUpdateFirstAdvancesAtTheNextOne) {
    TweenManager m;
    Frames frames(m);
    Box owner;
    int firedOn = -1;
    // The outer call fires on frame 3 and the inner one needs three more frames, giving 6. If the
    // inner call also counted the tick that made it, it would fire on frame 5.
    m.Delay(owner.Handle(), 0.05,
            [&] { m.Delay(owner.Handle(), 0.05, [&] { firedOn = frames.Frame(); }); });
    frames.Run(20);
    EXPECT_EQ(firedOn, 6);
}

TEST(DelayedCall, ForeverFiresEveryPeriodWithoutDrift) {
    TweenManager m;
    Frames frames(m);
    Box owner;
    std::vector<int> fired;
    m.RepeatForever(owner.Handle(), 10.0, [&] { fired.push_back(frames.Frame()); });
    frames.RunSeconds(35);
    EXPECT_EQ(fired, (std::vector<int>{600, 1200, 1800}));
    // A long run of frames keeps landing on whole periods.
    frames.RunSeconds(3600 - 35);
    // 3600 s hold 360 periods of 10 s, and the last falls on frame 216000. A small error added in
    // each period would move that frame.
    ASSERT_EQ(fired.size(), 360u);
    EXPECT_EQ(fired.back(), 3600 * 60);
}

TEST(DelayedCall, ForeverFiresOnceAfterAStallAndRestartsItsPeriodThere) {
    TweenManager m;
    Box owner;
    int calls = 0;
    m.RepeatForever(owner.Handle(), 0.5, [&] { ++calls; });
    // The ticks reach 3.25 s, where the single call happens and a new period starts. The next is
    // therefore due at 3.75 s: the 0.49 tick stops at 3.74, and the 0.01 tick reaches it.
    m.Update(0.25);
    m.Update(3.0);  // six periods in one tick
    EXPECT_EQ(calls, 1);
    m.Update(0.49);
    EXPECT_EQ(calls, 1);
    m.Update(0.01);
    EXPECT_EQ(calls, 2);
}

TEST(DelayedCall, RepeatFiresAtEachMultipleAndCatchesUpInOrder) {
    TweenManager m;
    Frames frames(m);
    Box owner;
    std::vector<int> fired;
    m.Repeat(owner.Handle(), 0.5, 3, [&] { fired.push_back(frames.Frame()); });
    frames.RunSeconds(3);
    EXPECT_EQ(fired, (std::vector<int>{30, 60, 90}));

    std::vector<int> order;
    int n = 0;
    // Unlike RepeatForever, a counted repeat makes up for what it missed: the calls due at 0.1,
    // 0.2, 0.3 and 0.4 s all run within one tick of 1 s.
    auto call = m.Repeat(owner.Handle(), 0.1, 4, [&] { order.push_back(++n); });
    m.Update(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(call.IsActive());
}

TEST(DelayedCall, KillPreventsTheCallAndCompleteRunsItOnceNow) {
    TweenManager m;
    Box owner;
    int killedCalls = 0;
    int completedCalls = 0;
    auto killed = m.Delay(owner.Handle(), 0.1, [&] { ++killedCalls; });
    auto completed = m.RepeatForever(owner.Handle(), 0.1, [&] { ++completedCalls; });
    killed.Kill();
    EXPECT_FALSE(killed.IsActive());
    // Complete runs the callback at once, without waiting for Update, and ends even an endless
    // repeat.
    completed.Complete();
    EXPECT_EQ(completedCalls, 1);
    EXPECT_FALSE(completed.IsActive());
    // Handles of ended calls can still be used, but Complete on them runs nothing, whether they
    // were completed or killed before.
    completed.Complete();
    killed.Complete();
    m.Update(1.0);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_EQ(completedCalls, 1);
    EXPECT_EQ(m.DelayCount(), 0u);
}

TEST(DelayedCall, ALongTickFiresEverythingDueInTimeOrderTiesAsMade) {
    TweenManager m;
    Box owner;
    std::vector<std::string> order;
    m.Repeat(owner.Handle(), 0.3, 3, [&] { order.push_back("r"); });  // 0.3, 0.6, 0.9
    m.Delay(owner.Handle(), 0.6, [&] { order.push_back("d1"); });
    m.Delay(owner.Handle(), 0.6, [&] { order.push_back("d2"); });
    m.Delay(owner.Handle(), 0.1, [&] { order.push_back("early"); });
    m.Update(1.0);
    // By time: "early" at 0.1, "r" at 0.3, then three calls at 0.6 in the order they were made,
    // and the last "r" at 0.9.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "r", "r", "d1", "d2", "r"}));
}

TEST(DelayedCall, MayKillOrCompleteItselfFromItsOwnCall) {
    TweenManager m;
    Box owner;
    int killerCalls = 0;
    int completerCalls = 0;
    // The handles are declared first because the callbacks capture them by reference, and each is
    // assigned before the first Update can run its callback.
    DelayedCall killer;
    DelayedCall completer;
    killer = m.RepeatForever(owner.Handle(), 0.1, [&] {
        ++killerCalls;
        killer.Kill();
    });
    completer = m.RepeatForever(owner.Handle(), 0.1, [&] {
        ++completerCalls;
        // Complete normally runs the callback, so from inside it a second run would recurse. The
        // count of 1 shows it does not.
        completer.Complete();
    });
    for (int i = 0; i < 10; ++i) m.Update(0.1);
    EXPECT_EQ(killerCalls, 1);
    EXPECT_EQ(completerCalls, 1);
    EXPECT_FALSE(killer.IsActive());
    EXPECT_FALSE(completer.IsActive());
}

TEST(DelayedCall, DiesSilentlyWithItsOwner) {
    TweenManager m;
    int calls = 0;
    auto owner = std::make_unique<Box>();
    auto once = m.Delay(owner->Handle(), 0.1, [&] { ++calls; });
    auto forever = m.RepeatForever(owner->Handle(), 0.1, [&] { ++calls; });
    m.Update(0.05);
    owner.reset();
    // The handle turns inactive as soon as the owner dies, before another Update.
    EXPECT_FALSE(once.IsActive());
    forever.Complete();  // nothing: the owner is gone
    m.Update(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.DelayCount(), 0u);
}

TEST(DelayedCall, AnEmptyOwnerNeverRunsAndTheProcessLifetimeAlwaysDoes) {
    TweenManager m;
    int nobody = 0;
    int process = 0;
    // An empty handle counts as an owner that is gone, not as a call without an owner. A call
    // meant to outlive every object asks for Owner::Process().
    m.Delay(base::Handle<Box>(), 0.1, [&] { ++nobody; });
    m.Delay(Owner::Process(), 0.1, [&] { ++process; });
    m.Update(0.2);
    EXPECT_EQ(nobody, 0);
    EXPECT_EQ(process, 1);
}

TEST(DelayedCall, KillDelaysOfEndsOnlyThatOwnersCalls) {
    TweenManager m;
    Box a, b;
    int calls = 0;
    // The calls of `a` add 1 and the call of `b` adds 10, so a total of exactly 10 shows whose
    // ran.
    m.Delay(a.Handle(), 0.1, [&] { calls += 1; });
    m.RepeatForever(a.Handle(), 0.1, [&] { calls += 1; });
    m.Delay(b.Handle(), 0.1, [&] { calls += 10; });
    EXPECT_EQ(m.KillDelaysOf(a.Handle()), 2);
    m.Update(0.15);
    EXPECT_EQ(calls, 10);
}

TEST(DelayedCall, AThrowingCallIsLoggedAndEndsOnlyItself) {
    base::LogCapture log;
    TweenManager m;
    Box owner;
    int others = 0;
    // The throwing repeat is made first, so the other one shows that the rest of the tick still
    // runs. After the first throw only that other repeat remains, hence a DelayCount of 1.
    m.RepeatForever(owner.Handle(), 0.1, [] { throw std::runtime_error("boom"); });
    m.RepeatForever(owner.Handle(), 0.1, [&] { ++others; });
    m.Update(0.1);
    m.Update(0.1);
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "boom"));
    EXPECT_EQ(m.DelayCount(), 1u);
}

}  // namespace
}  // namespace kolvar::tween::testing
