// One frame's drain of 1,000 queued extension responses through the whole response sequence of
// the main context (signal, typed listeners, 39 commands made per response), against the same
// 1,000 events dispatched to one plain listener, timed in alternating batches in the same run.
// Reports ours_us, reference_us per frame and ratio (ours / reference).

#include <benchmark/benchmark.h>

#include <chrono>

#include "connection/ConnectionState.h"
#include "connection/DevelopmentSignIn.h"
#include "connection/IConnectionHost.h"
#include "connection/IRoomService.h"
#include "connection/SmartFoxService.h"
#include "connection/SmartFoxServiceConfig.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/inject/Context.h"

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
    inject::Context::ResetRootForTests();
    engine::Scene scene;
    engine::SceneObject* root = scene.CreateObject("Bootstrap");
    auto context = std::make_unique<inject::Context>(
        *root,
        std::vector<inject::ConfigureFn>{
            [](inject::CommandBinder& c, inject::InjectionBinder& i, inject::MediationBinder& m) {
                SmartFoxServiceConfig::BindDevelopmentStandIns(i);
                SmartFoxServiceConfig::Configure(c, i, m);
                SmartFoxServiceConfig::BindMainContextCommands(c);
            }});
    auto service =
        std::static_pointer_cast<SmartFoxService>(context->Injection().Get<ISmartFoxService>());
    context->Injection().Get<IRoomService>();  // its typed listener is part of every response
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
    context.reset();
    inject::Context::ResetRootForTests();
    ConnectionState::ResetAllForTests();
}
BENCHMARK(BM_DrainThousandResponses)->Unit(benchmark::kMillisecond);

}  // namespace
