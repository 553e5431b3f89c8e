/*
 * Drives a FrameLoop over a small Scene with time under the test's control, and checks what one
 * frame does and in which order. Hooks, component callbacks, main-thread posts and routines write
 * to a log or bump counters, which are compared after each tick. Further tests cover clock
 * arithmetic, where real time, game time and wall time must stay exact in whole microseconds, and
 * the random source that can be swapped for a scripted one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ManualClock.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "tests/platform/engine/core/Trace.h"

namespace kolvar::engine {
namespace {

using ::testing::ElementsAre;

// The digit in front of each entry is the phase it belongs to, in the same numbering the hooks of
// the test below use, so the finished log reads as a sorted list.
class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void Start() override { log->push_back("4 start"); }
    void Update() override { log->push_back("5 update"); }
    void LateUpdate() override { log->push_back("8 late update"); }
};

// The log is declared before the scene and the loop, so it outlives the callbacks that hold its
// address. Within a phase the order number decides: -1 runs before the components' Update and 1
// after it. At the end of the frame, drawing comes before routines waiting on EndOfFrame, and
// flushing comes after them.
TEST(FrameLoop, PhasesRunInTheirFixedOrder) {
    std::vector<std::string> log;
    Scene scene;
    FrameLoop loop(scene);
    auto mark = [&](std::string what) {
        return [&log, what](const FrameInfo&) { log.push_back(what); };
    };
    // Registered out of order on purpose.
    loop.AddHook(FramePhase::EndOfFrame, mark("9 flush"), FrameLoop::kFlushOrder);
    loop.AddHook(FramePhase::Tweens, mark("7 tweens"));
    loop.AddHook(FramePhase::EndOfFrame, mark("9 draw"), FrameLoop::kDrawOrder);
    loop.AddHook(FramePhase::Input, mark("3 input"));
    loop.AddHook(FramePhase::Clocks, [&](const FrameInfo& f) {
        log.push_back("1 clocks frame " + std::to_string(f.frame) + " real " +
                      std::to_string(f.realDeltaMicros) + " game " +
                      std::to_string(f.gameDeltaMicros));
    });
    loop.AddHook(FramePhase::Update, mark("5 before update"), -1);
    loop.AddHook(FramePhase::Update, mark("5 after update"), 1);
    // Half speed makes the two deltas differ: Tick(0.02) is 20000 real microseconds but 10000 of
    // game time.
    scene.GetTime().SetTimeScale(0.5);
    auto* r = scene.CreateObject("R")->Add<Recorder>();
    r->log = &log;
    r->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await NextFrame{};
        log.push_back("6 routine");
        co_await EndOfFrame{};
        log.push_back("9 end of frame");
    }));
    base::MainThread::Post([&] { log.push_back("2 main thread"); });
    loop.Tick(0.02);
    EXPECT_THAT(log,
                ElementsAre("1 clocks frame 1 real 20000 game 10000", "2 main thread", "3 input",
                            "4 start", "5 before update", "5 update", "5 after update", "6 routine",
                            "7 tweens", "8 late update", "9 draw", "9 end of frame", "9 flush"));
}

TEST(FrameLoop, HooksAddedOrRemovedDuringAFrame) {
    Scene scene;
    FrameLoop loop(scene);
    int late = 0, removed = 0;
    FrameLoop::HookId victim = 0;
    bool added = false;
    // The victim's id is captured by reference because that hook is registered only afterwards.
    // The second frame removes the same id again, which must do no harm. The added flag keeps the
    // late hook from being registered once per frame.
    loop.AddHook(FramePhase::Input, [&](const FrameInfo&) {
        if (!added) loop.AddHook(FramePhase::Update, [&](const FrameInfo&) { ++late; });
        added = true;
        loop.RemoveHook(victim);
    });
    victim = loop.AddHook(FramePhase::Update, [&](const FrameInfo&) { ++removed; });
    loop.Tick(1.0 / 60);
    EXPECT_EQ(late, 0) << "a hook added during a frame starts with the next";
    EXPECT_EQ(removed, 0) << "a removed hook does not run, even later in the same frame";
    loop.Tick(1.0 / 60);
    EXPECT_EQ(late, 1);
}

TEST(FrameLoop, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    Scene scene;
    FrameLoop loop(scene);
    int after = 0;
    loop.AddHook(FramePhase::Tweens,
                 [](const FrameInfo&) { throw std::runtime_error("tween broke"); });
    // Registered after the throwing hook in the same phase, so it runs only if the exception is
    // caught around the single hook and not around the whole phase.
    loop.AddHook(FramePhase::Tweens, [&](const FrameInfo&) { ++after; });
    base::LogCapture capture;
    loop.Tick(1.0 / 60);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "tween broke"));
}

TEST(FrameLoop, AdvanceRunsSixtyHertzFramesWithoutDrift) {
    Scene scene;
    FrameLoop loop(scene);
    ASSERT_NE(loop.Manual(), nullptr);
    uint64_t wallStart = scene.GetTime().WallClockMillis();
    int64_t unixStart = scene.GetTime().UnixSeconds();
    // A sixtieth of a second is 16,666.67 microseconds. Rounding each frame to 16,667 would give
    // 10,000,200 after 600 frames, so the loop has to hand out some frames of 16,666 to land on
    // exactly 10,000,000.
    for (int i = 0; i < 10; ++i) loop.Advance(1.0);
    const Time& t = scene.GetTime();
    EXPECT_EQ(t.FrameCount(), 600);
    EXPECT_EQ(t.RealMicros(), 10'000'000);
    EXPECT_EQ(t.GameMicros(), 10'000'000);
    EXPECT_EQ(t.WallClockMillis() - wallStart, 10'000u);
    EXPECT_EQ(t.UnixSeconds() - unixStart, 10);
    EXPECT_EQ(t.RealDeltaMicros(), 16'667);
    loop.Advance(0.004);
    EXPECT_EQ(t.FrameCount(), 601) << "a positive time runs at least one frame";
}

TEST(FrameLoop, TimeScaleChangesGameTimeOnly) {
    Scene scene;
    FrameLoop loop(scene);
    Time& t = scene.GetTime();
    struct Step {
        double scale;
        double seconds;
        int64_t gameAfter;
        int64_t realAfter;
    } steps[] = {{1.0, 1.0, 1'000'000, 1'000'000},
                 {0.5, 1.0, 1'500'000, 2'000'000},
                 {0.0, 2.0, 1'500'000, 4'000'000},
                 {2.0, 0.5, 2'500'000, 4'500'000}};
    // The steps add up and nothing is reset between them. Game time goes 1.0 s, then + 1.0 * 0.5 =
    // 1.5 s, + 2.0 * 0 = 1.5 s, and + 0.5 * 2 = 2.5 s, while real time just sums the seconds to
    // 4.5 s.
    for (const auto& s : steps) {
        t.SetTimeScale(s.scale);
        loop.Advance(s.seconds);
        EXPECT_EQ(t.GameMicros(), s.gameAfter) << "scale " << s.scale;
        EXPECT_EQ(t.RealMicros(), s.realAfter) << "scale " << s.scale;
    }
    // A negative scale is held at 0, so game time can stop but not run backwards.
    t.SetTimeScale(-1);
    EXPECT_EQ(t.TimeScale(), 0);
    EXPECT_EQ(t.TargetFrameRate(), 60);
    EXPECT_EQ(t.ScreenSleep(), SleepTimeout::Never);
}

TEST(FrameLoop, TickReadsTheDeltaFromTheInjectedClock) {
    auto clock = std::make_shared<ManualClock>(1'700'000'000'123ull);
    Scene scene;
    FrameLoop loop(scene, clock);
    clock->AdvanceMicros(40'000);
    loop.Tick();
    EXPECT_EQ(scene.GetTime().RealDeltaMicros(), 40'000);
    loop.Tick();
    EXPECT_EQ(scene.GetTime().RealDeltaMicros(), 0);
    // The clock stood at 40,000 microseconds, so half a second more makes 540,000. Wall time moves
    // by the same 540 ms, to ...663 ms, which is still the same whole Unix second.
    loop.Tick(0.5);
    EXPECT_EQ(clock->MonotonicMicros(), 540'000) << "a given delta moves the manual clock too";
    EXPECT_EQ(scene.GetTime().WallClockMillis(), 1'700'000'000'123ull + 540);
    EXPECT_EQ(scene.GetTime().UnixSeconds(), 1'700'000'000);
}

// Overriding Value alone is enough to steer the float Range, which draws through it. Setting next
// to 0 or 1 therefore reaches the exact ends of a range.
class ScriptedRandom : public Random {
public:
    float next = 0;
    float Value() override { return next; }
};

TEST(SharedRandom, RangesAndSeeding) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6})) << "[a, b): every value, never b";
    // An empty range returns its lower bound, and a range one wide has just one possible result,
    // also below zero.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(-4, -3), -4);
    for (int i = 0; i < 2000; ++i) {
        float v = a.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        float u = a.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    ScriptedRandom scripted;
    scripted.next = 1.0f;
    EXPECT_EQ(scripted.Range(0.1f, 0.7f), 0.7f) << "both ends are reachable";
    scripted.next = 0.0f;
    EXPECT_EQ(scripted.Range(0.1f, 0.7f), 0.1f);

    Random::SetShared(&scripted);
    EXPECT_EQ(&Random::Shared(), &scripted);
    // The scripted source lives on this stack, so the shared pointer must be taken off it before
    // the test ends. Null brings back a source that isn't the scripted one.
    Random::SetShared(nullptr);
    EXPECT_NE(&Random::Shared(), &scripted);
    Random::Shared().Seed(7);
    float first = Random::Shared().Value();
    Random::Shared().Seed(7);
    EXPECT_EQ(Random::Shared().Value(), first);
}

}  // namespace
}  // namespace kolvar::engine
