#pragma once
// A headless client: the scene with its root object and main context on the headless platform
// (a manual clock, the tween manager on the frame loop, an in-memory preference store and the
// renderer's off-screen canvas).
// Free of the test framework, so benchmarks drive the same client the tests do.

#include <memory>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "framework/SOManager.h"
#include "platform/engine/ManualClock.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/SpriteStore.h"
#include "tests/framework/HeadlessPlatform.h"

namespace kolvar::app::testing {

class HeadlessClient : public framework::testing::HeadlessPlatform {
public:
    virtual ~HeadlessClient() = default;

    // The platform and, unless withRenderer is off, the renderer; false when it cannot be made.
    bool StartClient(const char* resources) {
        StartPlatform(resources);
        StartupTrace::Entries().clear();
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        if (withRenderer) return MakeRenderer();
        scene.SetScreenSize(kWidth, kHeight);
        return true;
    }
    void StopClient() {
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        StopPlatform();
    }
    framework::Bootstrap* Build(ClientSceneSettings settings = {}) {
        if (settings.language == framework::SOManager::TarvelinLanguage::Auto)
            settings.language = language;
        // The profile pictures decode with the renderer's codec, as the executable binds it; the
        // main context is bound while the scene is built.
        Context::OnBound = [this](inject::InjectionBinder& injection) {
            if (renderer && !injection.HasBinding<engine::IImageDecoder>())
                injection.BindValue<engine::IImageDecoder>(
                    std::shared_ptr<engine::IImageDecoder>(&renderer->Codec(),
                                                           [](engine::IImageDecoder*) {}),
                    inject::Sharing::Shared);
        };
        bootstrap = BuildClientScene(scene, settings);
        Context::OnBound = nullptr;
        return bootstrap;
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return bootstrap->MainContext()->Injection().Get<T>();
    }

    bool withRenderer = true;
    // The language a scene is built with unless its settings name one.
    framework::SOManager::TarvelinLanguage language = framework::SOManager::TarvelinLanguage::Auto;
    framework::Bootstrap* bootstrap = nullptr;
};

}  // namespace kolvar::app::testing
