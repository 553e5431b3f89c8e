#pragma once
// What every headless screen of the tests and benchmarks stands on: a scene driven by a frame loop
// on its manual clock, the tween manager on that loop, an in-memory preference store, the
// framework's platform pointing at them, and the headless renderer at the client's reference size.
// Free of the test framework, so benchmarks use it too.

#include <memory>

#include "framework/Platform.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/inject/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"

namespace kolvar::framework::testing {

struct HeadlessPlatform {
    static constexpr int kWidth = 1280, kHeight = 720;

    // A fresh root context, the resources found under `resources`, and the platform on this
    // loop's clock, tweens and store.
    void StartPlatform(const char* resources) {
        inject::Context::ResetRootForTests();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(resources));
        auto& platform = Platform::Current();
        platform = Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
    }
    // The headless renderer over the default resources; false when it cannot be made.
    bool MakeRenderer() {
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = kWidth, .height = kHeight});
        return renderer != nullptr;
    }
    // Undoes StartPlatform once the screen's objects are gone.
    void StopPlatform() {
        Platform::Current() = Platform{};
        inject::Context::ResetRootForTests();
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    std::unique_ptr<render::Renderer> renderer;
};

}  // namespace kolvar::framework::testing
