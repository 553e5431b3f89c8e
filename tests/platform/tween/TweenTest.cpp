/*
 * Tests single tweens: timing, easing, loops, callbacks, control through handles, target lifetime
 * and replacement on a shared property. A tween is made on a manager, which moves it on at each
 * update and frees it once it has ended; the returned handle can still be asked or told things
 * afterwards. Some tests advance in frames of 1/60 s, others call Update with a chosen step to hit
 * an exact moment or to overshoot one. The last test mixes these operations at random and checks
 * the replacement rule after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "TweenTestSupport.h"
#include "platform/base/Log.h"

namespace kolvar::tween::testing {
namespace {

TEST(Tween, MovesWithTheDefaultEaseAndLandsExactlyOnTheEnd) {
    TweenManager m;
    Frames frames(m);
    Box box;
    box.pos.x = 0.1f;
    Journal j;
    MoveX(m, box, 0.7f, 1.0).OnComplete(j.Note("complete"));
    frames.RunSeconds(0.5);
    // Out-quad at one half is 1 - 0.5 * 0.5 = 0.75, so x is 0.1 + 0.45 = 0.55.
    EXPECT_NEAR(box.pos.x, 0.1f + 0.6f * 0.75f, 1e-5);  // out-quad at one half
    frames.RunSeconds(0.5);
    // Exact equality on purpose: start plus distance in floats may miss 0.7f by a rounding step,
    // so the end value itself has to arrive.
    EXPECT_EQ(box.pos.x, 0.7f);
    EXPECT_EQ(j.Count("complete"), 1);
    frames.RunSeconds(1);
    EXPECT_EQ(j.Count("complete"), 1);
    EXPECT_EQ(m.TweenCount(), 0u);
}

TEST(Tween, ReadsItsStartWhenItsDelayEndsNotWhenMade) {
    TweenManager m;
    Frames frames(m);
    Box box;
    float seenAtStart = -1;
    MoveX(m, box, 100, 0.5).SetDelay(0.5).SetEase(Ease::Linear).OnStart([&] {
        seenAtStart = box.pos.x;
    });
    frames.RunSeconds(0.25);
    box.pos.x = 50;  // moved by someone else during the delay
    // 0.25 s is 15 frames, so these 14 stop at frame 29, one short of the delay's end.
    frames.Run(14);
    EXPECT_EQ(seenAtStart, -1);
    EXPECT_EQ(box.pos.x, 50);
    frames.Run(1);  // 0.5 s: started, nothing of the move has elapsed yet
    EXPECT_EQ(seenAtStart, 50);
    frames.RunSeconds(0.25);
    // Halfway from the 50 read at the start to 100. A start read when the tween was made would
    // give another value.
    EXPECT_NEAR(box.pos.x, 75, 1e-3);
}

// A 0.1 s tween takes six frames, and the update callback runs on the last one too. A tween
// without repeats still reports one finished loop, just before its completion.
TEST(Tween, CallbacksRunInOrderOnceEach) {
    TweenManager m;
    Frames frames(m);
    Box box;
    Journal j;
    int updates = 0;
    MoveX(m, box, 1, 0.1)
        .OnStart(j.Note("start"))
        .OnUpdate([&] { ++updates; })
        .OnLoopComplete(j.Note("loop"))
        .OnComplete(j.Note("complete"));
    frames.RunSeconds(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"start", "loop", "complete"}));
    EXPECT_EQ(updates, 6);
}

TEST(Tween, ValueTweenReportsEachValueAndItsEnd) {
    TweenManager m;
    Frames frames(m);
    Box owner;
    std::vector<float> values;
    m.Value(owner.Handle(), 10, 20, 0.1).SetEase(Ease::Linear).OnUpdate([&](float v) {
        values.push_back(v);
    });
    frames.RunSeconds(1);
    ASSERT_EQ(values.size(), 6u);
    // One frame is about 16667 of the tween's 100000 microseconds, so the first value is about
    // 11.667; the starting 10 itself is not reported.
    EXPECT_NEAR(values[0], 10 + 10 * (16667 / 100000.0f), 1e-3);
    EXPECT_EQ(values.back(), 20);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

TEST(Tween, LeftoverTimeCarriesIntoTheNextLoop) {
    TweenManager m;
    Box box;
    int loops = 0;
    MoveX(m, box, 100, 0.1).SetEase(Ease::Linear).SetLoops(3).OnLoopComplete([&] { ++loops; });
    // One step of 0.25 s crosses two loops of 0.1 s and leaves 0.05 s, half of the third, so x is
    // 50. Both loop callbacks run within this update.
    m.Update(0.25);
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(box.pos.x, 50, 1e-3);
    m.Update(10);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(box.pos.x, 100);
}

TEST(Tween, YoyoRunsOddLoopsBackwardsSymmetrically) {
    TweenManager m;
    Box box;
    MoveX(m, box, 100, 1.0).SetEase(Ease::InOutQuart).SetLoops(2, LoopType::Yoyo);
    std::vector<float> forward;
    // Entry i holds the position at (i + 1) / 10 s.
    for (int i = 0; i < 10; ++i) {
        m.Update(0.1);
        forward.push_back(box.pos.x);
    }
    EXPECT_EQ(forward.back(), 100);
    // Loop 2 at time t shows what loop 1 showed at 1 - t.
    for (int i = 8; i >= 0; --i) {
        m.Update(0.1);
        EXPECT_NEAR(box.pos.x, forward[static_cast<size_t>(i)], 1e-3) << i;
    }
    m.Update(0.1);
    EXPECT_EQ(box.pos.x, 0);
    EXPECT_EQ(m.TweenCount(), 0u);
}

TEST(Tween, EndlessYoyoKeepsLoopingUntilCompletedAtTheEndOfItsLoop) {
    TweenManager m;
    Frames frames(m);
    Box box;
    Journal j;
    auto t = MoveX(m, box, 10, 0.5)
                 .SetLoops(kInfiniteLoops, LoopType::Yoyo)
                 .OnLoopComplete(j.Note("loop"))
                 .OnComplete(j.Note("complete"));
    // 10.75 / 0.5 is 21.5: 21 loops are finished and the 22nd is halfway. Even loops run
    // backwards.
    frames.RunSeconds(10.75);  // in the 22nd loop, a backward one
    EXPECT_EQ(j.Count("loop"), 21);
    EXPECT_EQ(j.Count("complete"), 0);
    t.Complete();
    EXPECT_EQ(box.pos.x, 0);  // the end of a backward loop is the start
    EXPECT_EQ(j.Count("complete"), 1);
}

// The end is the angle left in the box, which is not wrapped into 0 to 360: going from 350 to 10
// the shortest way adds 20 and stops at 370.
struct RotationCase {
    float from;
    float to;
    RotateMode mode;
    float end;
    float middle;  // linear, halfway
};

// The shortest way folds the difference into a half turn either way: 10 to 350 is 340, folded to
// -20, ending at -10. A difference of 540 folds to +180. WholeDistance keeps the difference as
// given, so 0 to -1755 turns almost five times and passes -877.5 halfway.
TEST(Tween, RotatesTheShortestWayOrTheWholeDistance) {
    const RotationCase cases[] = {
        {350, 10, RotateMode::Shortest, 370, 360},
        {10, 350, RotateMode::Shortest, -10, 0},
        {0, 180, RotateMode::Shortest, 180, 90},
        {0, 540, RotateMode::Shortest, 180, 90},
        {0, -190, RotateMode::Shortest, 170, 85},
        {350, 10, RotateMode::WholeDistance, 10, 180},
        {0, -1800 + 45, RotateMode::WholeDistance, -1755, -877.5},
    };
    for (const auto& c : cases) {
        TweenManager m;
        Box box;
        box.angle = c.from;
        auto h = box.Handle();
        m.ToAngle(
             h, Property::Rotation, [h] { return h->angle; }, [h](float v) { h->angle = v; }, c.to,
             1.0, c.mode)
            .SetEase(Ease::Linear);
        m.Update(0.5);
        EXPECT_NEAR(box.angle, c.middle, 1e-3) << c.from << " -> " << c.to;
        m.Update(0.5);
        EXPECT_EQ(box.angle, c.end) << c.from << " -> " << c.to;
    }
}

// ---- control ----

TEST(Tween, KillStopsWhereItIsWithoutCallbacks) {
    TweenManager m;
    Frames frames(m);
    Box box;
    Journal j;
    auto t = MoveX(m, box, 100, 1).OnUpdate(j.Note("update")).OnComplete(j.Note("complete"));
    frames.RunSeconds(0.5);
    const float there = box.pos.x;
    const int updates = j.Count("update");
    t.Kill();
    // The handle reports the end at once, without waiting for another tick.
    EXPECT_FALSE(t.IsActive());
    frames.RunSeconds(1);
    EXPECT_EQ(box.pos.x, there);
    EXPECT_EQ(j.Count("update"), updates);
    EXPECT_EQ(j.Count("complete"), 0);
    t.Complete();  // ended: nothing
    EXPECT_EQ(j.Count("complete"), 0);
}

// Where a yoyo ends depends on the loop count: with two loops the last runs backwards and ends at
// 0, with three it ends at 100. In the delayed case the tween has not begun after 0.2 s, so
// Complete itself has to run the start callback before the completion.
TEST(Tween, CompleteJumpsToTheEndAndRunsStartAndCompletionOnce) {
    struct Case {
        const char* name;
        double delay;
        int loops;
        LoopType type;
        float end;
    };
    const Case cases[] = {
        {"plain", 0, 1, LoopType::Restart, 100},
        {"still delayed", 5, 1, LoopType::Restart, 100},
        {"three restarts", 0, 3, LoopType::Restart, 100},
        {"two yoyos", 0, 2, LoopType::Yoyo, 0},
        {"three yoyos", 0, 3, LoopType::Yoyo, 100},
    };
    for (const auto& c : cases) {
        TweenManager m;
        Box box;
        Journal j;
        auto t = MoveX(m, box, 100, 1)
                     .SetDelay(c.delay)
                     .SetLoops(c.loops, c.type)
                     .OnStart(j.Note("start"))
                     .OnComplete(j.Note("complete"));
        m.Update(0.2);
        t.Complete();
        // The repeated Complete, the Kill with completion and the long update all meet an ended
        // tween and must add no event.
        t.Complete();
        t.Kill(true);
        m.Update(5);
        EXPECT_EQ(box.pos.x, c.end) << c.name;
        EXPECT_EQ(j.events, (std::vector<std::string>{"start", "complete"})) << c.name;
    }
}

TEST(Tween, KillWithCompleteGivesTheValueTweenItsEndValueOnce) {
    TweenManager m;
    Box owner;
    std::vector<float> values;
    auto t = m.Value(owner.Handle(), 0, 1, 1).OnUpdate([&](float v) { values.push_back(v); });
    // No tick has run yet, so the single reported value comes from the kill itself.
    t.Kill(true);
    EXPECT_EQ(values, (std::vector<float>{1.0f}));
}

TEST(Tween, KillAndCompleteTweensOfATargetCountWhatTheyAffected) {
    TweenManager m;
    Box a, b;
    Journal j;
    MoveX(m, a, 10, 1).OnComplete(j.Note("ax"));
    MoveY(m, a, 10, 1).OnComplete(j.Note("ay"));
    m.Value(a.Handle(), 0, 1, 1).OnComplete(j.Note("av"));
    MoveX(m, b, 10, 1).OnComplete(j.Note("bx"));
    m.Update(0.1);
    // The value tween counts as well, since its owner is the target it is found by. A second call
    // returns 0 because all three have ended.
    EXPECT_EQ(m.CompleteTweensOf(a.Handle()), 3);
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_EQ(a.pos.y, 10);
    EXPECT_EQ(m.CompleteTweensOf(a.Handle()), 0);
    EXPECT_EQ(m.KillTweensOf(b.Handle()), 1);
    m.Update(2);
    EXPECT_EQ(j.events, (std::vector<std::string>{"ax", "ay", "av"}));
    // SetTarget names another object to find the tween by.
    auto t = MoveX(m, a, 0, 1).SetTarget(b.Handle());
    // The tween still animates a, but after SetTarget the search by target finds it under b only.
    EXPECT_EQ(m.KillTweensOf(a.Handle()), 0);
    EXPECT_EQ(m.KillTweensOf(b.Handle()), 1);
    EXPECT_FALSE(t.IsActive());
}

// Callbacks change the manager's tweens while it is in the middle of an update. The first move
// lasts 0.05 s and completes on frame 3; there it completes one tween, kills another and makes a
// third, which must wait for frame 4 instead of joining the running tick.
TEST(Tween, CallbacksMayKillCompleteAndMakeTweens) {
    TweenManager m;
    Frames frames(m);
    Box a, b, c;
    Journal j;
    auto other = MoveX(m, b, 100, 10).OnComplete(j.Note("b complete"));
    auto victim = MoveX(m, c, 100, 10).OnComplete(j.Note("c complete"));
    int madeStartedOn = -1;
    MoveX(m, a, 1, 0.05).OnComplete([&] {
        other.Complete();
        victim.Kill();
        MoveY(m, a, 5, 0.1).OnStart([&] { madeStartedOn = frames.Frame(); });
    });
    frames.RunSeconds(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"b complete"}));
    EXPECT_EQ(b.pos.x, 100);
    EXPECT_LT(c.pos.x, 100);
    EXPECT_EQ(madeStartedOn, 4);  // completed on frame 3; the new one starts at the next tick
    EXPECT_EQ(a.pos.y, 5);
}

TEST(Tween, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
    TweenManager m;
    Box box;
    Journal j;
    // Declared before the assignment so that the callbacks can capture it by reference. They first
    // run in Update, when it already holds the handle.
    Tween self;
    self = MoveX(m, box, 100, 1).OnUpdate([&] { self.Complete(); }).OnComplete([&] {
        j.events.push_back("complete");
        self.Kill(true);
    });
    // The update callback completes the tween from within its own tick, and the completion then
    // asks to end it again. The tween must already count as ended by then, or the completion would
    // run twice.
    m.Update(0.1);
    EXPECT_EQ(box.pos.x, 100);
    EXPECT_EQ(j.Count("complete"), 1);

    Tween killer;
    killer = MoveY(m, box, 100, 1).OnStart([&] { killer.Kill(); }).OnComplete(j.Note("never"));
    m.Update(0.1);
    // The kill came in the start callback, before the first write, so y is untouched.
    EXPECT_EQ(box.pos.y, 0);
    EXPECT_EQ(j.Count("never"), 0);
}

// ---- target lifetime ----

TEST(Tween, DestroyingTheTargetEndsItWithoutCallbacks) {
    TweenManager m;
    Frames frames(m);
    Journal j;
    auto box = std::make_unique<Box>();
    auto t = MoveX(m, *box, 100, 1).OnUpdate(j.Note("update")).OnComplete(j.Note("complete"));
    frames.RunSeconds(0.5);
    const int updates = j.Count("update");
    box.reset();
    // True as soon as the box is gone, with no update in between.
    EXPECT_FALSE(t.IsActive());
    t.Complete();
    frames.RunSeconds(1);
    EXPECT_EQ(j.Count("update"), updates);
    EXPECT_EQ(j.Count("complete"), 0);
    EXPECT_EQ(m.TweenCount(), 0u);
}

// Two ways for a target to vanish just before a completion. In the first, one update of 0.2 s
// overshoots the 0.1 s move, so its only update callback sees 100 and destroys the box between the
// last write and the completion. In the second, the owner is gone before the first tick.
TEST(Tween, ATargetDestroyedDuringTheFinalTickGetsNoCompletion) {
    TweenManager m;
    Journal j;
    auto box = std::make_unique<Box>();
    Box* raw = box.get();
    // The last update destroys the target; the completion of that same tick must not run.
    MoveX(m, *raw, 100, 0.1)
        .OnUpdate([&] {
            if (raw->pos.x == 100) box.reset();
        })
        .OnComplete(j.Note("complete"));
    // A zero-duration value tween whose explicit target dies before the tick it would complete in.
    auto owner = std::make_unique<Box>();
    m.Value(owner->Handle(), 0, 1, 0).OnComplete(j.Note("value complete"));
    owner.reset();
    m.Update(0.2);
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(j.Count("complete"), 0);
    EXPECT_EQ(j.Count("value complete"), 0);
}

// The tween animates box but is bound to view, so it stops when view dies although box is still
// there. It ends partway, below 100 and without its completion.
TEST(Tween, AnOwnerOtherThanTheAnimatedObjectAlsoBoundsIt) {
    TweenManager m;
    Box box;
    Journal j;
    auto view = std::make_unique<Box>();
    MoveX(m, box, 100, 1).SetTarget(view->Handle()).OnComplete(j.Note("complete"));
    m.Update(0.5);
    view.reset();
    m.Update(1);
    EXPECT_LT(box.pos.x, 100);
    EXPECT_EQ(j.Count("complete"), 0);
}

// ---- replacement ----

TEST(Tween, ANewTweenOnTheSamePropertyReplacesTheRunningOne) {
    TweenManager m;
    Frames frames(m);
    Box box;
    Journal j;
    auto first = MoveX(m, box, 100, 1).OnComplete(j.Note("first"));
    frames.RunSeconds(0.5);
    auto second = MoveX(m, box, -100, 1).OnComplete(j.Note("second"));
    // The new tween takes over when it starts, which needs one tick; the old one then ends without
    // its completion.
    frames.Run(1);
    EXPECT_FALSE(first.IsActive());
    frames.RunSeconds(2);
    EXPECT_EQ(box.pos.x, -100);
    EXPECT_EQ(j.events, (std::vector<std::string>{"second"}));
}

// The flags are tested in the order move2D, value, axis, so secondOnX matters only when the other
// two are false.
struct ReplaceCase {
    const char* name;
    bool secondOnX;  // the second tween drives x (else y)
    bool secondIsMove2D;
    bool secondIsValue;
    bool firstSurvives;
};

// Two tweens clash only when both target and property agree. A 2-D move covers x and y, so it ends
// a running x move. A value tween belongs to a target but drives no property of it, so it ends
// nothing.
TEST(Tween, ReplacementGoesByTargetAndProperty) {
    const ReplaceCase cases[] = {
        {"same axis", true, false, false, false},
        {"other axis", false, false, false, true},
        {"2-D move claims both axes", false, true, false, false},
        {"value tweens are exempt", false, false, true, true},
    };
    for (const auto& c : cases) {
        TweenManager m;
        Box box;
        auto first = MoveX(m, box, 100, 1);
        m.Update(0.1);
        if (c.secondIsMove2D) {
            Move(m, box, {5, 5}, 1);
        } else if (c.secondIsValue) {
            m.Value(box.Handle(), 0, 1, 1);
        } else if (c.secondOnX) {
            MoveX(m, box, 5, 1);
        } else {
            MoveY(m, box, 5, 1);
        }
        // The second tween has to start before it can replace anything, so the check follows one
        // more update.
        m.Update(0.1);
        EXPECT_EQ(first.IsActive(), c.firstSurvives) << c.name;
        // Another box is never affected.
        Box other;
        auto elsewhere = MoveX(m, other, 1, 1);
        m.Update(0.1);
        MoveX(m, box, 1, 1);
        m.Update(0.1);
        EXPECT_TRUE(elsewhere.IsActive()) << c.name;
    }
}

// Replacement happens at the start, not when the tween is made, so two moves on one property can
// be queued by delay. Both meet at 0.3 s: in that tick the first one completes before the second
// reads its start, which is therefore 10.
TEST(Tween, ADelayedChainedMoveDoesNotCutTheRunningOneShort) {
    TweenManager m;
    Frames frames(m);
    Box box;
    Journal j;
    MoveX(m, box, 10, 0.3).OnComplete(j.Note("first"));
    MoveX(m, box, 20, 0.3).SetDelay(0.3).SetEase(Ease::Linear).OnStart([&] {
        j.events.push_back("second starts at " + std::to_string(static_cast<int>(box.pos.x)));
    });
    frames.RunSeconds(0.25);
    EXPECT_EQ(j.events.size(), 0u);
    frames.RunSeconds(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"first", "second starts at 10"}));
    EXPECT_EQ(box.pos.x, 20);
}

// ---- zero duration ----

TEST(Tween, ZeroDurationTakesEffectAtTheNextTickWithEachCallbackOnce) {
    struct Case {
        const char* name;
        bool value;
        int loops;
    };
    const Case cases[] = {
        {"move", false, 1}, {"value", true, 1}, {"looping move", false, 3}, {"endless", false, -1}};
    for (const auto& c : cases) {
        TweenManager m;
        Box box;
        Journal j;
        Tween t = c.value ? m.Value(box.Handle(), 3, 7, 0).OnUpdate([&](float v) {
            j.events.push_back("value " + std::to_string(static_cast<int>(v)));
        })
                          : MoveX(m, box, 7, 0).OnUpdate(j.Note("update"));
        t.SetLoops(c.loops).OnStart(j.Note("start")).OnComplete(j.Note("complete"));
        EXPECT_EQ(j.events.size(), 0u) << c.name;
        EXPECT_EQ(box.pos.x, 0) << c.name;
        m.Update(1.0 / 60);
        const std::string update = c.value ? "value 7" : "update";
        EXPECT_EQ(j.events, (std::vector<std::string>{"start", update, "complete"})) << c.name;
        if (!c.value) {
            EXPECT_EQ(box.pos.x, 7) << c.name;
        }
        // A further tick adds no events, which shows that the endless case has really ended.
        m.Update(1.0 / 60);
        EXPECT_EQ(j.events.size(), 3u) << c.name;
    }
}

// The exception does not leave Update: its text goes to the error log, and tween a ends without a
// completion. Tween b, ticked by the same manager, completes during the second update, at 1.5 s in
// all.
TEST(Tween, AThrowingCallbackIsLoggedAndEndsOnlyThatTween) {
    base::LogCapture log;
    TweenManager m;
    Box a, b;
    Journal j;
    MoveX(m, a, 10, 1)
        .OnUpdate([] { throw std::runtime_error("bad update"); })
        .OnComplete(j.Note("a"));
    MoveX(m, b, 10, 1).OnComplete(j.Note("b"));
    m.Update(0.5);
    m.Update(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "bad update"));
}

}  // namespace
}  // namespace kolvar::tween::testing

namespace kolvar::tween::testing {
namespace {

// Many tweens made, replaced, killed, completed and freed on a few targets, some of which die:
// whatever the order, at most one started stand-alone tween drives a target's property.
TEST(Tween, ChurnOnFewTargetsKeepsOneRunningTweenPerProperty) {
    TweenManager m;
    // The fixed seed gives the same series of operations on each run, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    std::vector<std::unique_ptr<Box>> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(std::make_unique<Box>());
    std::vector<Tween> handles;
    int violations = 0;
    int replaced = 0;
    for (int step = 0; step < 2000; ++step) {
        const size_t b = random() % 4;
        if (!boxes[b]) boxes[b] = std::make_unique<Box>();
        Box& box = *boxes[b];
        // Durations run from 0 to 0.08 s against steps of 0.016 s, so some tweens end in their
        // first tick and others overlap with later ones on the same box.
        auto t = MoveX(m, box, static_cast<float>(step), (random() % 5) * 0.02);
        // Has to come before the Append below, because a member's delay can no longer be changed
        // once it has joined a sequence.
        if (random() % 3 == 0) t.SetDelay(0.03);
        if (random() % 4 == 0) {
            auto s = m.MakeSequence(box.Handle());
            s.AppendInterval(0.01).Append(t);
        }
        // Pushed before the switch, so the list is not empty when its size is used as a divisor
        // there.
        handles.push_back(t);
        // Half of the eight values do something and half do nothing. The picked handle may belong
        // to a tween that has already ended, and the box may already be gone; both are meant to be
        // harmless.
        switch (random() % 8) {
            case 0:
                handles[random() % handles.size()].Kill();
                break;
            case 1:
                handles[random() % handles.size()].Complete();
                break;
            case 2:
                m.KillTweensOf(box.Handle(), random() % 2 == 0);
                break;
            case 3:
                boxes[random() % 4].reset();
                break;
            default:
                break;
        }
        const size_t before = m.TweenCount();
        m.Update(0.016);
        // Counts the steps in which the number of tweens fell, whether they finished or were
        // replaced. It shows that the run had enough turnover to mean something.
        if (m.TweenCount() < before) ++replaced;
        std::vector<std::pair<const void*, int>> running;
        for (const auto& h : handles) {
            detail::TweenCore* c = h.Core();
            // Skips tweens that have ended, are still waiting to start or belong to a sequence,
            // since the rule covers started stand-alone tweens only. The activity check comes
            // first so that a missing core is not dereferenced.
            if (!h.IsActive() || !c->Begun() || c->Parent()) continue;
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& r) { return r.first == c->Animated().Key(); });
            if (it == running.end()) {
                running.emplace_back(c->Animated().Key(), 1);
            } else if (++it->second > 1) {
                ++violations;
            }
        }
        // Drops handles whose core is gone, which keeps the list short and the random picks mostly
        // on tweens that still matter.
        std::erase_if(handles, [](const Tween& h) { return !h.Core(); });
    }
    // Far longer than the longest delay and duration together, 0.11 s, so whatever is left
    // finishes and the manager must end up empty.
    m.Update(10);
    EXPECT_EQ(violations, 0);
    EXPECT_GT(replaced, 100);
    EXPECT_EQ(m.TweenCount(), 0u);
}

}  // namespace
}  // namespace kolvar::tween::testing
