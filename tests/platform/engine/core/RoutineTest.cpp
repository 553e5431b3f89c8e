/*
 * Drives coroutine routines through a scene's frame loop and checks in which frame, and where
 * inside it, each step runs. The tests start coroutine lambdas on a host, advance the loop by
 * hand, then compare text marks, saved frame numbers or step counters. The fixture completes frame
 * 1 before a test body begins, so code run between ticks sees the last finished frame and the
 * first tick in a body is frame 2. Later tests cover how routines end: by handle, with their host,
 * with their caller or by an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/Scene.h"
#include "tests/platform/engine/core/Trace.h"

namespace kolvar::engine {
namespace {

using ::testing::ElementsAre;

// The host of the routines; also writes "update" and "late" marks so that timelines show where in
// the frame a step ran.
class Host : public Component {
public:
    // Null keeps the host silent; a test that compares timelines points this at the fixture's log
    // after setup, so frame 1 leaves no marks.
    std::vector<std::string>* log = nullptr;

protected:
    void Update() override {
        if (log) log->push_back("update " + std::to_string(GetScene().GetTime().FrameCount()));
    }
    void LateUpdate() override {
        if (log) log->push_back("late " + std::to_string(GetScene().GetTime().FrameCount()));
    }
};

struct Routines : ::testing::Test {
    // Members are destroyed in reverse order, so the loop goes before the scene it refers to, and
    // the log outlives the host that writes to it.
    std::vector<std::string> log;
    Scene scene;
    FrameLoop loop{scene};
    Host* host = nullptr;

    void SetUp() override {
        host = scene.CreateObject("Host")->Add<Host>();
        loop.Tick(1.0 / 60);  // the host has started: frame 1 is done
    }
    int64_t Frame() const { return scene.GetTime().FrameCount(); }
    void Mark(const std::string& what) { log.push_back(what + " " + std::to_string(Frame())); }
    // RAII probe: its destruction shows that a routine's frame was freed.
    struct Probe {
        // The flag must outlive the coroutine frame. Flags here are locals of a test body, which
        // end before the fixture's scene does, so a probed routine has to be finished within the
        // body.
        bool* freed;
        ~Probe() { *freed = true; }
    };
};

TEST_F(Routines, FirstStepRunsInsideStartAndLaterStepsInTheRoutinePhase) {
    host->log = &log;
    // A coroutine lambda reaches its captures through the lambda object, so that object must live
    // as long as the routine. This one is a named local that lasts through both ticks.
    auto body = [this]() -> Routine {
        Mark("first");
        co_await NextFrame{};
        Mark("second");
        co_await NextFrame{};
        Mark("third");
    };
    // The first step runs before this call returns, which puts "first 1" ahead of "started" in the
    // log.
    RoutineHandle r = host->StartRoutine(body());
    log.push_back("started");
    EXPECT_TRUE(r.Running());
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    // The routine steps fall between the host's update and late marks of the same frame. The last
    // step returns in frame 3, and from then on the handle reports the routine as not running.
    EXPECT_THAT(log, ElementsAre("first 1", "started", "update 2", "second 2", "late 2", "update 3",
                                 "third 3", "late 3"));
    EXPECT_FALSE(r.Running());
}

TEST_F(Routines, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    scene.GetTime().SetTimeScale(0.5);
    int64_t gameAt = 0, realAt = 0;
    int64_t startFrame = Frame();
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await WaitSeconds(1.0);
        gameAt = Frame();
    }));
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await WaitRealSeconds(1.0);
        realAt = Frame();
    }));
    // Three real seconds leave room for the slower wait: at scale 0.5, one game second takes two
    // real ones.
    loop.Advance(3.0);
    // With frames of 1/60 s, one real second is 60 frames. Each frame adds only 1/120 s of game
    // time, so the scaled wait needs 120.
    EXPECT_EQ(realAt - startFrame, 60);
    EXPECT_EQ(gameAt - startFrame, 120);
}

TEST_F(Routines, ZeroSecondsStillWaitsForTheNextFrame) {
    int64_t at = 0;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await WaitSeconds(0);
        at = Frame();
    }));
    // Still 0 rather than 1: the zero wait did suspend, and the rest of the body has not run
    // inside the start call.
    EXPECT_EQ(at, 0);
    loop.Tick(1.0 / 60);
    EXPECT_EQ(at, 2);
}

TEST_F(Routines, EndOfFrameComesAfterLateUpdateLayoutAndDrawing) {
    host->log = &log;
    // The order values place these hooks around the point where end-of-frame waits resume: after
    // drawing, before flushing.
    loop.AddHook(
        FramePhase::EndOfFrame, [&](const FrameInfo&) { Mark("draw"); }, FrameLoop::kDrawOrder);
    loop.AddHook(
        FramePhase::EndOfFrame, [&](const FrameInfo&) { Mark("flush"); }, FrameLoop::kFlushOrder);
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await NextFrame{};
        Mark("step");
        co_await EndOfFrame{};
        Mark("end of frame");
        // Asked while the end-of-frame phase is already running, so it must not resume in the same
        // pass; the mark appears in frame 3.
        co_await EndOfFrame{};
        Mark("next end of frame");
    }));
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    EXPECT_THAT(log,
                ElementsAre("update 2", "step 2", "late 2", "draw 2", "end of frame 2", "flush 2",
                            "update 3", "late 3", "draw 3", "next end of frame 3", "flush 3"));
}

TEST_F(Routines, EndOfFrameAskedBetweenFramesMeansTheNextFrame) {
    int64_t at = 0;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await EndOfFrame{};
        at = Frame();
    }));
    // Frame 1 was over when the wait began, so the end of frame 2 is the first one that can resume
    // it.
    loop.Tick(1.0 / 60);
    EXPECT_EQ(at, 2);
}

TEST_F(Routines, WaitingForAnotherRoutineResumesInTheFrameItEnds) {
    std::vector<std::string> steps;
    RoutineHandle inner = host->StartRoutine(MakeRoutine([&]() -> Routine {
        // The wait starts after frame 1, and 0.1 s at 1/60 s per frame is 6 frames, so it ends in
        // frame 7.
        co_await WaitRealSeconds(0.1);  // 6 frames
        steps.push_back("inner done " + std::to_string(Frame()));
    }));
    // The handle is captured by value, while the list of steps is shared by reference.
    host->StartRoutine(MakeRoutine([&, inner]() -> Routine {
        co_await WaitFor(inner);
        steps.push_back("outer resumed " + std::to_string(Frame()));
        // A routine awaited directly runs on the same host, its first step at once.
        co_await [&]() -> Routine {
            steps.push_back("nested first " + std::to_string(Frame()));
            co_await NextFrame{};
            steps.push_back("nested second " + std::to_string(Frame()));
        }();
        steps.push_back("outer after nested " + std::to_string(Frame()));
        // This nested routine never suspends, so the caller goes on in frame 8 without losing a
        // frame. The temporary lambda lives until the whole await expression ends, which also
        // keeps the captures of the suspending one above valid across its wait.
        co_await [&]() -> Routine {
            steps.push_back("instant");
            co_return;
        }();
        steps.push_back("outer end " + std::to_string(Frame()));
    }));
    loop.AdvanceFrames(10);
    EXPECT_THAT(steps,
                ElementsAre("inner done 7", "outer resumed 7", "nested first 7", "nested second 8",
                            "outer after nested 8", "instant", "outer end 8"));
}

TEST_F(Routines, WaitUntilPollsFromTheNextFrame) {
    bool done = true;  // already complete: still not in the same frame
    int64_t at = 0;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await WaitUntil([&] { return done; });
        at = Frame();
        // Cleared before the second wait, otherwise the condition would hold at the next poll and
        // the routine would end in frame 3.
        done = false;
        co_await WaitUntil([&] { return done; });
        at = Frame();
    }));
    loop.Tick(1.0 / 60);
    EXPECT_EQ(at, 2);
    // Frames 3 to 7 poll a false condition, so the saved frame number stays at 2.
    loop.AdvanceFrames(5);
    EXPECT_EQ(at, 2);
    done = true;
    loop.Tick(1.0 / 60);
    EXPECT_EQ(at, 8);
}

TEST_F(Routines, RoutinesEndWithTheirHostButNotWithItsDeactivation) {
    bool freed = false;
    int steps = 0;
    RoutineHandle r = host->StartRoutine(MakeRoutine([&]() -> Routine {
        // The loop below has no exit, so only destroying the coroutine frame can run this
        // destructor.
        Probe probe{&freed};
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }));
    host->Object()->SetActive(false);
    loop.AdvanceFrames(3);
    // One step inside the start call plus one for each of the three frames.
    EXPECT_EQ(steps, 4) << "an inactive host keeps its routines running";
    EXPECT_TRUE(r.Running());
    host->Object()->SetActive(true);
    scene.Destroy(host->Object());
    EXPECT_TRUE(freed) << "the routine ends inside the destroy call";
    EXPECT_FALSE(r.Running());
    loop.AdvanceFrames(2);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(Routines, AnyTrackableCanHostAndItsDeathEndsTheRoutine) {
    auto owner = std::make_unique<base::Trackable>();
    bool freed = false;
    int steps = 0;
    RoutineHandle r =
        scene.Routines().Start(base::MakeHandle(owner.get()), MakeRoutine([&]() -> Routine {
                                   Probe probe{&freed};
                                   for (;;) {
                                       ++steps;
                                       co_await NextFrame{};
                                   }
                               }));
    loop.Tick(1.0 / 60);
    // Ending is visible through the handle at once, with no tick in between. The freed flag is
    // read only after the next tick, so this test does not fix the moment of release.
    owner.reset();
    EXPECT_FALSE(r.Running());
    loop.Tick(1.0 / 60);
    // One step at the start and one in frame 2; the tick after the owner's death adds none.
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(
        scene.Routines().Start(base::Handle<base::Trackable>(), [&]() -> Routine { co_return; }()))
        << "a dead host starts nothing";
}

TEST_F(Routines, StopByHandleAndStopAllOfOneHost) {
    Host* other = scene.CreateObject("Other")->Add<Host>();
    int a = 0, b = 0, c = 0;
    // The lambda captures nothing, so only the referenced counter has to outlive the routine's
    // steps.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    RoutineHandle ra = host->StartRoutine(counter(a));
    host->StartRoutine(counter(b));
    RoutineHandle rc = other->StartRoutine(counter(c));
    loop.Tick(1.0 / 60);
    host->StopRoutine(ra);
    host->StopRoutine(ra);               // again: nothing
    host->StopRoutine(RoutineHandle());  // never started: nothing
    loop.Tick(1.0 / 60);
    // Counter a steps at the start and in frame 2, then is stopped. Counter b also steps in frame
    // 3, which shows that stopping by handle leaves the host's other routines alone.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllRoutines();
    loop.Tick(1.0 / 60);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4) << "another host's routines go on";
    EXPECT_TRUE(rc.Running());
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsHost) {
    int after = 0;
    RoutineHandle self;
    self = host->StartRoutine(MakeRoutine([&]() -> Routine {
        // The handle is assigned only after the start call returns, and the first step runs inside
        // that call. Waiting a frame first makes sure the handle is set when the routine uses it.
        co_await NextFrame{};
        host->StopRoutine(self);
        ++after;  // the step finishes; nothing runs after its wait
        co_await NextFrame{};
        ++after;
    }));
    Host* doomed = scene.CreateObject("Doomed")->Add<Host>();
    doomed->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await NextFrame{};
        // The host goes away while its own routine is executing, yet the current step must still
        // run on to its next wait.
        scene.Destroy(doomed->Object());
        ++after;
        co_await NextFrame{};
        ++after;
    }));
    loop.AdvanceFrames(3);
    // One increment from each routine, made in the step that ended it.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(Routines, StoppingACallerStopsTheRoutineItAwaits) {
    int inner = 0;
    bool innerFreed = false;
    RoutineHandle outer = host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await MakeRoutine([&]() -> Routine {
            Probe probe{&innerFreed};
            for (;;) {
                ++inner;
                co_await NextFrame{};
            }
        });
    }));
    loop.AdvanceFrames(2);
    // One step at the start and two in the ticks; the caller stays suspended in its await all the
    // while.
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(scene.Routines().Count(), 4u) << "two wrappers, the caller and the nested routine";
    // Stopping the outer handle has to reach down the chain of awaits, or the endless inner loop
    // would go on without a caller.
    host->StopRoutine(outer);
    EXPECT_TRUE(innerFreed);
    loop.AdvanceFrames(2);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(Routines, AThrowingStepEndsOnlyItsRoutine) {
    // Created before the routines start, so that the error logged during the ticks is captured.
    base::LogCapture capture;
    int other = 0;
    RoutineHandle bad = host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("download broke");
    }));
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        for (;;) {
            ++other;
            co_await NextFrame{};
        }
    }));
    loop.AdvanceFrames(2);
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "download broke"));
    // The start and both frames count, including frame 2 in which the other routine throws: the
    // exception neither leaves the loop nor costs this routine a step.
    EXPECT_EQ(other, 3);
}

}  // namespace
}  // namespace kolvar::engine
