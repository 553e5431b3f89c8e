#pragma once
// A headless client: the scene with its root object and main context, a manual clock, the tween
// manager on the frame loop, an in-memory preference store and the renderer's off-screen canvas.
// Free of the test framework, so benchmarks drive the same client the tests do.

#include <memory>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ManualClock.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/inject/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"

namespace kolvar::app::testing {

class HeadlessClient {
public:
    virtual ~HeadlessClient() = default;

    // The platform and, unless withRenderer is off, the renderer; false when it cannot be made.
    bool StartClient(const char* resources) {
        inject::Context::ResetRootForTests();
        StartupTrace::Entries().clear();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(resources));
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        if (withRenderer) {
            renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                                {.headless = true, .width = 1280, .height = 720});
            return renderer != nullptr;
        }
        scene.SetScreenSize(1280, 720);
        return true;
    }
    void StopClient() {
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    framework::Bootstrap* Build(ClientSceneSettings settings = {}) {
        if (settings.language == framework::SOManager::TarvelinLanguage::Auto)
            settings.language = language;
        bootstrap = BuildClientScene(scene, settings);
        return bootstrap;
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return bootstrap->MainContext()->Injection().Get<T>();
    }

    bool withRenderer = true;
    // The language a scene is built with unless its settings name one.
    framework::SOManager::TarvelinLanguage language = framework::SOManager::TarvelinLanguage::Auto;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    std::unique_ptr<render::Renderer> renderer;
    framework::Bootstrap* bootstrap = nullptr;
};

}  // namespace kolvar::app::testing
