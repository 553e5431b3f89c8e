// One frame's drain of 1,000 queued extension responses through the program's own main context
// (the client scene as the executable builds it, headless: signal, typed listeners, the 39-row
// response sequence), against the same 1,000 events dispatched to one plain listener, timed in
// alternating batches in the same run.
// Reports ours_us, reference_us per frame and ratio (ours / reference).

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "connection/ConnectionRegistry.h"
#include "connection/SmartFoxService.h"
#include "platform/base/Log.h"
#include "tests/framework/HeadlessPlatform.h"

namespace {

using namespace kolvar;
using namespace kolvar::connection;
namespace Ev = gameserver::EventType;

constexpr int kResponses = 1000;

std::vector<gameserver::Event> Responses() {
    // A mix: unknown strings walk all 39 commands, others end at their row.
    const char* commands[] = {"$PC", "$SM", "$GL", "$ZZZ", "$SGT", "$UVU", "$DS", "$GF"};
    std::vector<gameserver::Event> events;
    for (int i = 0; i < kResponses; ++i) {
        auto params = gameserver::SFSObject::NewInstance();
        params->PutInt("i", i);
        events.push_back(gameserver::MakeEvent(
            Ev::kExtensionResponse, {{"cmd", std::string(commands[i % 8])}, {"params", params}}));
    }
    return events;
}

void BM_DrainThousandResponses(benchmark::State& state) {
    base::LogCapture quiet;
    framework::testing::HeadlessPlatform headless;
    headless.StartPlatform(KOLVAR_BENCH_RESOURCES);
    auto& scene = headless.scene;
    scene.SetScreenSize(headless.kWidth, headless.kHeight);
    app::StartupTrace::Entries().clear();
    auto* bootstrap = app::BuildClientScene(scene);
    auto& injection = bootstrap->MainContext()->Injection();
    auto service = std::static_pointer_cast<SmartFoxService>(injection.Get<ISmartFoxService>());
    if (bootstrap->MainContext()->Commands().CommandCount<SmartFoxExtensionResponseSignal>() != 39)
        state.SkipWithError("the main context's response sequence is not the 39 rows");
    const auto events = Responses();

    SmartFoxExtensionResponseSignal reference;
    size_t seen = 0;
    reference.AddListener(
        [&](const std::string&, const gameserver::SFSObjectPtr&, const EventPtr&) { ++seen; });

    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, ref{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const auto& e : events) service->HandleEvent(e);
        auto t1 = Clock::now();
        for (const auto& e : events)
            reference.Dispatch(e.GetString("cmd"), e.GetObject("params"),
                               std::make_shared<const gameserver::Event>(e));
        auto t2 = Clock::now();
        ours += t1 - t0;
        ref += t2 - t1;
    }
    benchmark::DoNotOptimize(seen);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    state.counters["reference_us"] = std::chrono::duration<double, std::micro>(ref).count() / n;
    state.counters["ratio"] =
        ref.count() ? static_cast<double>(ours.count()) / static_cast<double>(ref.count()) : 0;
    state.SetItemsProcessed(state.iterations() * kResponses);
    scene.Destroy(bootstrap->Object());
    ConnectionRegistry::ResetAllForTests();
    headless.StopPlatform();
}
BENCHMARK(BM_DrainThousandResponses)->Unit(benchmark::kMillisecond);

}  // namespace
