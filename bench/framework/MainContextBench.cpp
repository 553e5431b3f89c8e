// Building the main context with all its bindings and running the init command, headless (no
// renderer): the whole wake step of the root component. The reference is a context with the same
// configure functions' framework part only, measured in the same run.

#include <benchmark/benchmark.h>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "framework/Audio.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"
#include "platform/base/Log.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"

namespace {

using namespace kolvar;

// Both benchmarks build a fresh one of these in every pass, inside the timed loop, so setting up
// and tearing down the scene, frame loop, tweens and preferences counts in both figures. The
// constructor publishes pointers to its own members through the process-wide Platform and the
// destructor clears them, so only one may be alive at a time. The members' order matters: the loop
// is built on the scene, and the frame tweens on the loop and the tween manager.
struct Headless {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    Headless() {
        auto& p = framework::Platform::Current();
        // Starts from a default Platform, so nothing set earlier in the process stays beside the
        // three pointers filled in below.
        p = framework::Platform{};
        p.tweens = &tweens;
        p.preferences = &preferences;
        p.clock = &loop.Clock();
        scene.SetScreenSize(1280, 720);
    }
    // The body runs before the members are destroyed, so Platform is emptied while the objects it
    // points to still exist.
    ~Headless() { framework::Platform::Current() = framework::Platform{}; }
};

void BM_MainContextAndInitCommand(benchmark::State& state) {
    engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
    base::LogCapture quiet;
    for (auto _ : state) {
        Headless h;
        inject::Context::ResetRootForTests();
        // The entries are reached through a static call and outlive the scene, so each pass
        // empties them to start alike.
        app::StartupTrace::Entries().clear();
        auto* bootstrap = app::BuildClientScene(h.scene);
        benchmark::DoNotOptimize(bootstrap->MainContext());
        // The scene belongs to h, so the root object has to go before the pass ends.
        h.scene.Destroy(bootstrap->Object());
        inject::Context::ResetRootForTests();
    }
}
BENCHMARK(BM_MainContextAndInitCommand)->Unit(benchmark::kMicrosecond);

void BM_Reference_FrameworkContextOnly(benchmark::State& state) {
    engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
    base::LogCapture quiet;
    // Runs once ahead of the loop, which keeps the registration out of the timed passes.
    app::RegisterClientComponents();
    for (auto _ : state) {
        Headless h;
        inject::Context::ResetRootForTests();
        engine::SceneObject* root = h.scene.CreateObject("Bootstrap");
        {
            inject::Context context(*root, {&framework::InternetStatusConfig::Configure,
                                            &framework::LocalizationConfig::Configure,
                                            &framework::PersistenceServiceConfig::Configure,
                                            &framework::RoutineRunnerServiceConfig::Configure,
                                            &framework::ViewManagerConfig::Configure,
                                            &framework::AudioServiceConfig::Configure,
                                            &framework::LazyLoadingConfig::Configure});
            benchmark::DoNotOptimize(context.Injection().Get<framework::ILocalizationService>());
        }
        h.scene.Destroy(root);
        inject::Context::ResetRootForTests();
    }
}
BENCHMARK(BM_Reference_FrameworkContextOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
