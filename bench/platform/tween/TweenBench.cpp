// Frame cost of the tween manager, against a hand-written loop doing the same easing and writes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/base/Handle.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::tween::bench {
namespace {

constexpr int kTweens = 500;
// Microseconds in one frame at 60 frames per second, rounded up.
constexpr Micros kFrame = 16667;

// Deriving from Trackable is what lets base::MakeHandle point at an item.
struct Item : base::Trackable {
    float x = 0;
    float y = 0;
};

// The reference: the same 500 eased values and writes, with no timeline, handles or callbacks.
void BM_Reference_500HandEasedValues(benchmark::State& state) {
    std::vector<Item> items(kTweens);
    std::vector<double> elapsed(kTweens, 0.0);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            double& t = elapsed[static_cast<size_t>(i)];
            t += 1.0 / 60;
            // Durations run from 1.0 s to 2.5 s in steps of 0.25, so the items don't wrap
            // together; i = 10 gives 10 % 7 = 3 and 1.75 s. The tween benchmark below uses the
            // same formula, and the two must stay equal to be comparable.
            const double d = 1.0 + (i % 7) * 0.25;
            // Subtracting keeps the overshoot instead of restarting at 0. One subtraction is
            // enough, because a step of 1/60 s is far shorter than the shortest duration.
            if (t >= d) t -= d;
            items[static_cast<size_t>(i)].x =
                100.0f * EaseValue(Ease::OutQuad, static_cast<float>(t / d));
        }
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_Reference_500HandEasedValues);

void BM_Frame_500RunningTweens(benchmark::State& state) {
    TweenManager m;
    // Sized once and never grown: the handles point at the elements, and a reallocation would move
    // them.
    std::vector<Item> items(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto h = base::MakeHandle(&items[static_cast<size_t>(i)]);
        // Odd items go back and forth and even ones restart, so both loop types are in the mix.
        // The empty OnUpdate adds the cost of a callback to each tween.
        m.To<float>(
             h, Property::AnchoredX, [h] { return h->x; }, [h](const float& v) { h->x = v; },
             100.0f, 1.0 + (i % 7) * 0.25)
            .SetLoops(kInfiniteLoops, i % 2 ? LoopType::Yoyo : LoopType::Restart)
            .OnUpdate([] {});
    }
    m.UpdateMicros(kFrame);  // the new tweens join
    // Read after set-up and the joining frame, so only allocations of the steady frames are
    // counted.
    const auto before = Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        m.UpdateMicros(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Allocations() - before) / static_cast<double>(frames));
    state.counters["tweens"] = static_cast<double>(m.TweenCount());
}
BENCHMARK(BM_Frame_500RunningTweens);

// 500 new tweens made and started in one frame while 500 others run: creation, the reading of
// start values and the replacement checks.
void BM_Start_500TweensBeside500Running(benchmark::State& state) {
    // The first half carries the running tweens and the second half the new ones. It lives outside
    // the loop, so it outlasts each manager made there.
    std::vector<Item> items(2 * kTweens);
    for (auto _ : state) {
        // Building the manager and its 500 running tweens is preparation and stays off the clock.
        state.PauseTiming();
        auto m = std::make_unique<TweenManager>();
        for (int i = 0; i < kTweens; ++i) {
            auto h = base::MakeHandle(&items[static_cast<size_t>(i)]);
            m->To<float>(
                 h, Property::AnchoredX, [h] { return h->x; }, [h](const float& v) { h->x = v; },
                 100.0f, 5.0)
                .SetLoops(kInfiniteLoops);
        }
        m->UpdateMicros(kFrame);
        state.ResumeTiming();
        // These tweens use items that have none yet, so the replacement checks are paid for
        // without a tween being replaced.
        for (int i = kTweens; i < 2 * kTweens; ++i) {
            auto h = base::MakeHandle(&items[static_cast<size_t>(i)]);
            m->To<float>(
                h, Property::AnchoredY, [h] { return h->y; }, [h](const float& v) { h->y = v; },
                100.0f, 0.3);
        }
        // Timed as well: this is the frame in which the new tweens start, while the 500 older ones
        // are stepped beside them.
        m->UpdateMicros(kFrame);
        state.PauseTiming();
        benchmark::DoNotOptimize(m->TweenCount());
        m.reset();
        // Tearing down the manager is untimed, but the timer must run again before the loop comes
        // round, because the next PauseTiming expects a running timer.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start_500TweensBeside500Running)->Unit(benchmark::kMicrosecond);

// 10,000 delayed calls scheduled at 0.05 s to 20 s, then the 1,201 frames in which they all fire.
void BM_DelayedCalls_10000ScheduledAndFired(benchmark::State& state) {
    Item owner;
    const auto handle = base::MakeHandle(&owner);
    int64_t fired = 0;
    for (auto _ : state) {
        TweenManager m;
        // i % 400 spreads the calls over 400 moments, 25 calls at each: i = 0 is due at 0.05 s and
        // i = 399 at 20 s.
        for (int i = 0; i < 10000; ++i)
            m.Delay(handle, 0.05 + (i % 400) * 0.05, [&fired] { ++fired; });
        // 1,200 frames of 16667 us make 20.0004 s, just past the last due time, and the <= adds
        // one more frame.
        for (int frame = 0; frame <= 20 * 60; ++frame) m.UpdateMicros(kFrame);
    }
    // The total over all iterations, so 10,000 times their number when every call has fired.
    state.counters["fired"] = static_cast<double>(fired);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_DelayedCalls_10000ScheduledAndFired)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvar::tween::bench
