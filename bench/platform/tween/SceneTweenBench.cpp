// A whole frame of the engine with 2,000 idle objects, with and without 500 running tweens on
// their rectangles: the difference is what the tweens add to a frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::tween::bench {
namespace {

constexpr int kObjects = 2000;
constexpr int kTweens = 500;

// Members are declared in dependency order: the loop is built on the scene, and the driver on the
// loop and the manager. Destruction runs in reverse, so the driver goes while both still exist.
struct World {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    TweenManager tweens;
    FrameTweens driver{loop, tweens};
    std::vector<engine::SceneObject*> objects;

    World() {
        // Twenty panels of a hundred children each, like a few open screens.
        for (int p = 0; p < kObjects / 100; ++p) {
            engine::SceneObject* panel = scene.CreateObject("Panel" + std::to_string(p));
            objects.push_back(panel);
            // Starting at 1 counts the panel as the first of its hundred: 20 * (1 + 99) = 2000
            // objects, so panel p sits at index p * 100.
            for (int c = 1; c < 100; ++c) objects.push_back(scene.CreateObject("Item", panel));
        }
        loop.AdvanceFrames(2);
    }
};

void Measure(benchmark::State& state, World& world) {
    // One uncounted frame lets tweens created by the caller join, so their start-up work stays out
    // of the per-frame figure.
    world.loop.AdvanceFrames(1);
    const auto before = Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        world.loop.TickMicros(16667);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Allocations() - before) / static_cast<double>(frames));
    state.counters["tweens"] = static_cast<double>(world.tweens.TweenCount());
}

void BM_Reference_Frame_2000IdleObjects(benchmark::State& state) {
    World world;
    Measure(state, world);
}
BENCHMARK(BM_Reference_Frame_2000IdleObjects);

void BM_Frame_2000IdleObjectsAnd500Tweens(benchmark::State& state) {
    World world;
    for (int i = 0; i < kTweens; ++i) {
        // The stride is 2000 / 500 = 4, so the indexes run 0, 4, ... 1996. Every 25th tween lands
        // on a multiple of 100, which is a panel rather than an item.
        engine::RectTransform& rect =
            world.objects[static_cast<size_t>(i * (kObjects / kTweens))]->Rect();
        // Each kind gets 125 tweens. All of them loop forever, so none finishes and the load stays
        // the same however many frames the benchmark chooses to run.
        switch (i % 4) {
            case 0:
                MoveAnchored(world.tweens, rect, {100, 50}, 1.0)
                    .SetLoops(kInfiniteLoops, LoopType::Yoyo);
                break;
            case 1:
                Rotate(world.tweens, rect, 180, 0.75).SetLoops(kInfiniteLoops);
                break;
            case 2:
                ScaleTo(world.tweens, rect, 1.2f, 0.5).SetLoops(kInfiniteLoops, LoopType::Yoyo);
                break;
            default:
                SizeTo(world.tweens, rect, {50, 20}, 1.25).SetLoops(kInfiniteLoops, LoopType::Yoyo);
                break;
        }
    }
    Measure(state, world);
}
BENCHMARK(BM_Frame_2000IdleObjectsAnd500Tweens);

}  // namespace
}  // namespace kolvar::tween::bench
