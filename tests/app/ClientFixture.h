#pragma once
// A headless client: the scene with its root object and main context, a manual clock, the tween
// manager on the frame loop, an in-memory preference store and the renderer's off-screen canvas.

#include <gtest/gtest.h>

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

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        inject::Context::ResetRootForTests();
        StartupTrace::Entries().clear();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        if (withRenderer) {
            renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                                {.headless = true, .width = 1280, .height = 720});
            ASSERT_TRUE(renderer);
        } else {
            scene.SetScreenSize(1280, 720);
        }
    }
    void TearDown() override {
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    framework::Bootstrap* Build(ClientSceneSettings settings = {}) {
        bootstrap = BuildClientScene(scene, settings);
        return bootstrap;
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return bootstrap->MainContext()->Injection().Get<T>();
    }

    bool withRenderer = true;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    std::unique_ptr<render::Renderer> renderer;
    framework::Bootstrap* bootstrap = nullptr;
};

}  // namespace kolvar::app::testing
