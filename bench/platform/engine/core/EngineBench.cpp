// Frame-loop and scene costs. Each measured case has a reference in the same run: the idle frame
// against a bare loop of virtual calls over as many heap objects, create-and-destroy against
// allocating and freeing equivalent plain nodes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace kolvar::engine {
namespace {

// Times the frame loop and the scene by ticking, building, measuring and destroying trees of
// Spinner objects, whose Update is a single float addition, so the figures show the cost of
// reaching an object more than of its work. BuildScene makes the tree that the idle-frame and
// corner cases share. PlainNode and RefObject are the counterparts without a scene, and each x_
// counter divides the scene's time by theirs, taken after the timed loop of the same benchmark.
// The BM_Reference cases report those counterparts on their own.
class Spinner : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 0.01f; }
};

constexpr int kPanels = 40;
constexpr int kItems = 49;  // 40 × (1 + 49) = 2,000 objects

// The canvas comes on top of the 40 panels and their items and carries no Spinner, so the scene
// holds one object more than the 2,000 that update.
void BuildScene(Scene& scene) {
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->Add<Canvas>();
    canvas->Add<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    for (int p = 0; p < kPanels; ++p) {
        SceneObject* panel = scene.CreateObject("Panel", canvas);
        panel->Add<Spinner>();
        for (int c = 0; c < kItems; ++c) scene.CreateObject("Item", panel)->Add<Spinner>();
    }
}

// Reference: the same number of virtual calls over heap objects, with no scene around them.
struct PlainNode {
    virtual ~PlainNode() = default;
    virtual void Update() { angle += 0.01f; }
    float angle = 0;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Time of n rounds of the reference work, measured in the same run for the ratio counters.
double ReferenceCalls(int64_t rounds) {
    // The nodes are built before the clock starts, so only the calls are timed. Each node is its
    // own heap allocation, like a component reached through a pointer.
    std::vector<std::unique_ptr<PlainNode>> nodes;
    for (int i = 0; i < kPanels * (1 + kItems); ++i) nodes.push_back(std::make_unique<PlainNode>());
    auto t0 = Clock::now();
    for (int64_t r = 0; r < rounds; ++r) {
        for (auto& n : nodes) n->Update();
        // Makes the compiler assume that memory is read here, so the additions of each round must
        // really be stored and rounds cannot be folded together.
        benchmark::ClobberMemory();
    }
    return Seconds(Clock::now() - t0);
}

void BM_IdleFrame2000Objects(benchmark::State& state) {
    Scene scene;
    FrameLoop loop(scene);
    BuildScene(scene);
    // These frames run before the clock starts, so work that happens only in the first frames of a
    // new scene stays out of the idle figure.
    loop.AdvanceFrames(3);
    auto t0 = Clock::now();
    for (auto _ : state) loop.TickMicros(16'667);
    double measured = Seconds(Clock::now() - t0);
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
    // The reference runs as many rounds as there were timed frames, so the ratio is per frame: 3
    // means that a frame costs three times the bare calls.
    state.counters["x_bare_calls"] = measured / ReferenceCalls(state.iterations());
}
BENCHMARK(BM_IdleFrame2000Objects);

void BM_Reference_VirtualCallsOver2000Objects(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainNode>> nodes;
    for (int i = 0; i < kPanels * (1 + kItems); ++i) nodes.push_back(std::make_unique<PlainNode>());
    for (auto _ : state) {
        for (auto& n : nodes) n->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Reference_VirtualCallsOver2000Objects);

// Reference: allocating and freeing 1,000 nodes holding a name, a child list and one component.
struct RefObject {
    std::string name;
    std::vector<std::unique_ptr<RefObject>> children;
    std::vector<std::unique_ptr<PlainNode>> components;
};

void AllocateAndFreeNodes() {
    auto list = std::make_unique<RefObject>();
    list->name = "List";
    for (int i = 0; i < 1000; ++i) {
        auto row = std::make_unique<RefObject>();
        row->name = "Row";
        row->components.push_back(std::make_unique<PlainNode>());
        list->children.push_back(std::move(row));
    }
    // Lets the pointer escape, so the allocations cannot be optimised away. The list then goes out
    // of scope and frees its rows, which puts allocation and release in one call.
    benchmark::DoNotOptimize(list.get());
}

void BM_CreateAndDestroy1000Objects(benchmark::State& state) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    auto t0 = Clock::now();
    for (auto _ : state) {
        SceneObject* list = scene.CreateObject("List", root);
        for (int i = 0; i < 1000; ++i) scene.CreateObject("Row", list)->Add<Spinner>();
        scene.Destroy(list);
    }
    double measured = Seconds(Clock::now() - t0);
    auto r0 = Clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) AllocateAndFreeNodes();
    state.counters["x_plain_nodes"] = measured / Seconds(Clock::now() - r0);
    // Counts the rows only. The list object itself is created and destroyed in each iteration too,
    // so 1,001 objects stand behind 1,000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndDestroy1000Objects);

void BM_Reference_AllocateAndFree1000Nodes(benchmark::State& state) {
    for (auto _ : state) AllocateAndFreeNodes();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Reference_AllocateAndFree1000Nodes);

void BM_WorldCorners2000Rects(benchmark::State& state) {
    Scene scene;
    BuildScene(scene);
    std::vector<SceneObject*> all;
    for (size_t r = 0; r < scene.RootCount(); ++r) {
        std::vector<Spinner*> found;
        scene.Root(r)->FindAllInChildren(found);
        // Only objects with a Spinner are gathered, which leaves out the canvas. Collecting them
        // here keeps the search out of the timed loop.
        for (Spinner* s : found) all.push_back(s->Object());
    }
    for (auto _ : state) {
        float sum = 0;
        for (SceneObject* o : all) sum += o->Rect().WorldCorners()[2].x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_WorldCorners2000Rects);

void BM_Resume1000Routines(benchmark::State& state) {
    Scene scene;
    FrameLoop loop(scene);
    Spinner* host = scene.CreateObject("Host")->Add<Spinner>();
    long steps = 0;
    for (int i = 0; i < 1000; ++i) {
        host->StartRoutine(MakeRoutine([&steps]() -> Routine {
            // The routine never finishes: it counts one step and waits for the next frame, so the
            // same 1,000 routines are there to resume at each tick.
            for (;;) {
                ++steps;
                co_await NextFrame{};
            }
        }));
    }
    for (auto _ : state) loop.TickMicros(16'667);
    state.SetItemsProcessed(state.iterations() * 1000);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_Resume1000Routines);

}  // namespace
}  // namespace kolvar::engine
