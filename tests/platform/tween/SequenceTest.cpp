/*
 * Checks how a sequence lays tweens, pauses and callbacks on one timeline and plays it through
 * loops, kills, completion and the death of targets. A test builds a sequence on the fixture's
 * manager, advances time in frames, then compares box positions and the order of the journal's
 * notes. The chained calls only build the timeline; nothing runs until the manager is ticked.
 * Checks mostly fall on a member's start, middle or end, where a linear ease gives round numbers.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "platform/base/Log.h"

namespace kolvar::tween::testing {
namespace {

// GoogleTest builds a new fixture for each test, so no state passes between them. The manager must
// stay declared before frames, which is initialised from it.
struct SequenceFixture : ::testing::Test {
    TweenManager m;
    Frames frames{m};
    Box owner;
    Box a;
    Box b;
    Journal j;

    // Replaces the default out-quad ease, under which halfway to 10 would read 7.5 instead of 5.
    Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }
};

// Timeline: a moves from 0 to 0.5 s, the interval lasts until 0.75, b waits out its own delay
// until 1.0 and moves until 1.5, where the callback and then the completion run. At 1.25 s b is
// halfway, at 5.
TEST_F(SequenceFixture, AppendRunsOneAfterAnotherWithEachOwnDelayFirst) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 0.5)).OnStart(j.Note("a starts")).OnComplete(j.Note("a done")))
        .AppendInterval(0.25)
        .Append(Linear(MoveX(m, b, 10, 0.5)).SetDelay(0.25).OnStart(j.Note("b starts")))
        .AppendCallback(j.Note("callback"))
        .OnComplete(j.Note("done"));
    frames.RunSeconds(0.25);
    EXPECT_NEAR(a.pos.x, 5, 1e-3);
    EXPECT_EQ(b.pos.x, 0);
    frames.RunSeconds(0.75);  // 1.0 s: a done, interval and b's own delay just over
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_EQ(b.pos.x, 0);
    EXPECT_EQ(j.events, (std::vector<std::string>{"a starts", "a done", "b starts"}));
    frames.RunSeconds(0.25);
    EXPECT_NEAR(b.pos.x, 5, 1e-3);
    frames.RunSeconds(0.25);
    EXPECT_EQ(b.pos.x, 10);
    EXPECT_EQ(j.events,
              (std::vector<std::string>{"a starts", "a done", "b starts", "callback", "done"}));
    EXPECT_FALSE(s.IsActive());
}

// Join gives the y move the start of the x move, so by 0.5 s y is at 10 while x is at 5. Insert
// takes an absolute time: b runs from 0.5 to 1.0 s and is halfway at 0.75.
TEST_F(SequenceFixture, JoinRunsBesideTheLastAppendedAndInsertAtItsTime) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 1)))
        .Join(Linear(MoveY(m, a, 10, 0.5)))
        .Insert(0.5, Linear(MoveX(m, b, 10, 0.5)))
        .InsertCallback(0.75, j.Note("at 0.75"));
    frames.RunSeconds(0.5);
    EXPECT_NEAR(a.pos.x, 5, 1e-3);
    EXPECT_EQ(a.pos.y, 10);
    EXPECT_EQ(b.pos.x, 0);
    frames.RunSeconds(0.25);
    EXPECT_NEAR(b.pos.x, 5, 1e-3);
    EXPECT_EQ(j.events, (std::vector<std::string>{"at 0.75"}));
    frames.RunSeconds(1);
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_EQ(b.pos.x, 10);
}

TEST_F(SequenceFixture, ACallbackAtTheVeryStartRunsOnTheFirstTick) {
    auto s = m.MakeSequence(owner.Handle());
    s.AppendCallback(j.Note("first")).AppendInterval(1).AppendCallback(j.Note("last"));
    // Even a callback placed at time 0 waits for a tick, so building a sequence has no side
    // effects.
    EXPECT_EQ(j.events.size(), 0u);
    frames.Step();
    EXPECT_EQ(j.events, (std::vector<std::string>{"first"}));
    frames.RunSeconds(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"first", "last"}));
}

// A loop lasts 0.5 s, so 0.75 s is halfway through the second; reading 5 there shows that a went
// back to 0 first. Within a loop the member's completion precedes the callback placed at its end,
// then comes the loop note. The sequence's own completion follows the last loop only.
TEST_F(SequenceFixture, RestartLoopsRewindMembersAndRunTheirCallbacksEachLoop) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 0.5)).OnComplete(j.Note("x")))
        .AppendCallback(j.Note("cb"))
        .SetLoops(3)
        .OnLoopComplete(j.Note("loop"))
        .OnComplete(j.Note("done"));
    frames.RunSeconds(0.75);  // a quarter into the second loop
    EXPECT_NEAR(a.pos.x, 5, 1e-3);
    frames.RunSeconds(1);
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_EQ(j.events, (std::vector<std::string>{"x", "cb", "loop", "x", "cb", "loop", "x", "cb",
                                                  "loop", "done"}));
}

// A loop lasts 1 s. At 1.25 s the y move, last in the timeline, is being undone first and reads 5
// while x still holds 10. At 1.75 s y is back at 0 and x reads 5.
TEST_F(SequenceFixture, YoyoPlaysTheWholeTimelineBackwards) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 0.5)))
        .Append(Linear(MoveY(m, a, 10, 0.5)))
        .SetLoops(2, LoopType::Yoyo);
    frames.RunSeconds(1.25);  // backwards, halfway through y
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_NEAR(a.pos.y, 5, 1e-3);
    frames.RunSeconds(0.5);
    EXPECT_NEAR(a.pos.x, 5, 1e-3);
    EXPECT_EQ(a.pos.y, 0);
    frames.RunSeconds(0.5);
    EXPECT_EQ(a.pos.x, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, KillStopsMembersWithoutCallbacksAndCompleteFinishesThemOnce) {
    auto killed = m.MakeSequence(owner.Handle());
    killed.Append(MoveX(m, a, 10, 1).OnComplete(j.Note("member"))).OnComplete(j.Note("sequence"));
    auto completed = m.MakeSequence(owner.Handle());
    completed.Append(MoveY(m, b, 10, 1).OnStart(j.Note("y starts")).OnComplete(j.Note("y done")))
        .AppendInterval(5)
        .OnComplete(j.Note("completed"));
    frames.RunSeconds(0.5);
    killed.Kill();
    // The y move started in an earlier tick, so completing adds only its end and the sequence's,
    // skipping the 5 s interval. The second call finds an ended sequence and does nothing.
    completed.Complete();
    completed.Complete();
    frames.RunSeconds(10);
    EXPECT_LT(a.pos.x, 10);
    EXPECT_EQ(b.pos.x, 0);
    EXPECT_EQ(b.pos.y, 10);
    EXPECT_EQ(j.events, (std::vector<std::string>{"y starts", "y done", "completed"}));
}

TEST_F(SequenceFixture, AStandAloneTweenReplacesAStartedMemberOnly) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 1)).OnComplete(j.Note("member x")))
        .Join(Linear(MoveY(m, a, 10, 1)).OnComplete(j.Note("member y")))
        .Append(Linear(MoveX(m, b, 10, 1)).OnComplete(j.Note("later member")));
    frames.RunSeconds(0.5);
    // At 0.5 s the x member is running, so this tween cuts it without its completion, while the y
    // member, another property, carries on.
    MoveX(m, a, -10, 0.25).OnComplete(j.Note("stand-alone"));
    MoveX(m, b, -10, 0.25);  // b's member has not started: it is not cut
    frames.RunSeconds(3);
    EXPECT_EQ(a.pos.x, -10);
    EXPECT_EQ(a.pos.y, 10);
    EXPECT_EQ(b.pos.x, 10);
    EXPECT_EQ(j.Count("member x"), 0);
    EXPECT_EQ(j.Count("member y"), 1);
    EXPECT_EQ(j.Count("stand-alone"), 1);
    EXPECT_EQ(j.Count("later member"), 1);
}

// The inner move runs from 0.25 to 0.5 s inside the outer one on the same property. Both survive,
// and the outer one, ending last at 1 s, decides the final 10.
TEST_F(SequenceFixture, MembersDoNotReplaceEachOther) {
    auto s = m.MakeSequence(owner.Handle());
    s.Append(Linear(MoveX(m, a, 10, 1)))
        .Insert(0.25, Linear(MoveX(m, a, 20, 0.25)).OnComplete(j.Note("inner")));
    frames.RunSeconds(0.75);
    EXPECT_EQ(j.Count("inner"), 1);
    frames.RunSeconds(1);
    EXPECT_EQ(a.pos.x, 10);
}

TEST_F(SequenceFixture, OnlyAFreshTweenJoinsAndItNoLongerRunsOnItsOwn) {
    base::LogCapture log;
    auto running = MoveX(m, a, 10, 1);
    frames.Step();
    auto s = m.MakeSequence(owner.Handle());
    // The tween has already been ticked, so Append refuses it with a warning and leaves it running
    // on its own.
    s.Append(running).AppendInterval(1);
    EXPECT_TRUE(log.Contains(base::LogLevel::Warning, "fresh"));
    EXPECT_TRUE(running.IsActive());

    auto member = Linear(MoveY(m, b, 10, 1));
    auto later = m.MakeSequence(owner.Handle());
    later.AppendInterval(1).Append(member);
    member.SetDelay(5);  // too late: its place is fixed
    frames.RunSeconds(0.5);
    EXPECT_EQ(b.pos.y, 0);  // waits for its place in the sequence
    // The three are the running move, s and later; a member is not counted apart from its
    // sequence.
    EXPECT_EQ(m.TweenCount(), 3u);
    frames.RunSeconds(1);
    EXPECT_NEAR(b.pos.y, 5, 1e-3);
}

// The two deaths differ in reach. Losing the sequence's own target ends all of s, while losing a
// member's target silences that member only: t plays on and still runs its callback at 0.5 s.
TEST_F(SequenceFixture, DiesSilentlyWithItsTargetOrAMembersTarget) {
    auto view = std::make_unique<Box>();
    auto s = m.MakeSequence(view->Handle());
    s.Append(MoveX(m, a, 10, 1).OnComplete(j.Note("member"))).OnComplete(j.Note("sequence"));
    auto card = std::make_unique<Box>();
    auto t = m.MakeSequence(owner.Handle());
    t.Append(MoveX(m, *card, 10, 0.5).OnComplete(j.Note("card")))
        .AppendCallback(j.Note("after card"));
    frames.RunSeconds(0.25);
    view.reset();
    card.reset();
    frames.RunSeconds(2);
    EXPECT_EQ(j.events, (std::vector<std::string>{"after card"}));
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace kolvar::tween::testing

namespace kolvar::tween::testing {
namespace {

// Ending a sequence from inside one of its members must be safe to re-enter. Complete called in
// the first member's start still finishes both members and the sequence, once each and in order;
// Kill in a member's completion keeps the next member from starting, so b's y stays 0.
TEST_F(SequenceFixture, AMemberCallbackMayCompleteOrKillItsOwnSequence) {
    Sequence completed = m.MakeSequence(owner.Handle());
    completed
        .Append(MoveX(m, a, 10, 0.5)
                    .OnStart([&] { completed.Complete(); })
                    .OnComplete(j.Note("member")))
        .Append(MoveY(m, a, 10, 0.5).OnComplete(j.Note("second")))
        .OnComplete(j.Note("sequence"));
    Sequence killed = m.MakeSequence(owner.Handle());
    killed.Append(MoveX(m, b, 10, 0.1).OnComplete([&] { killed.Kill(); }))
        .Append(MoveY(m, b, 10, 0.1).OnComplete(j.Note("never")))
        .OnComplete(j.Note("never"));
    frames.RunSeconds(2);
    EXPECT_EQ(a.pos.x, 10);
    EXPECT_EQ(a.pos.y, 10);
    EXPECT_EQ(j.events, (std::vector<std::string>{"member", "second", "sequence"}));
    EXPECT_EQ(b.pos.x, 10);
    EXPECT_EQ(b.pos.y, 0);
}

}  // namespace
}  // namespace kolvar::tween::testing

namespace kolvar::tween::testing {
namespace {

TEST_F(SequenceFixture, AnEndlessSequenceRunsEachMemberOncePerLoopForHours) {
    auto s = m.MakeSequence(owner.Handle());
    int starts = 0;
    int loops = 0;
    s.Append(Linear(MoveX(m, a, 10, 0.25)).OnStart([&] { ++starts; }))
        .AppendInterval(0.25)
        .SetLoops(kInfiniteLoops, LoopType::Restart)
        .OnLoopComplete([&] { ++loops; });
    // A loop of 0.5 s takes ten updates, so the 72000 updates give exactly 7200 loops. Time error
    // that built up over the run would miss a boundary and change the count.
    for (int i = 0; i < 2 * 3600 * 10; ++i) m.Update(0.05);  // ten hours in 50 ms frames
    EXPECT_EQ(loops, 2 * 3600 * 10 / 10);
    // The update that ends a loop also begins the next one, whose member starts at time 0, hence
    // one start more than loops.
    EXPECT_EQ(starts, loops + 1);
}

}  // namespace
}  // namespace kolvar::tween::testing
