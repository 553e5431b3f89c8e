#pragma once
// A lobby fixture drawn by the headless renderer at the client's reference size with the build's
// sprites; its pictures land in <build>/screenshots/lobby for people to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/LibraryManager.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::lobby::testing {

template <typename Fixture>
class LobbyScreenshots : public Fixture {
protected:
    // The renderer over the fixture's scene; the sprites are loaded again for it to draw.
    void StartRenderer() {
        engine::SpriteStore::Default().Clear();
        renderer =
            render::Renderer::Create(this->scene, this->loop, engine::ResourceLocator::Default(),
                                     {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
    }
    void TearDown() override {
        renderer.reset();
        Fixture::TearDown();
    }
    void Shoot(const std::string& name) {
        this->loop.AdvanceFrames(2);
        ASSERT_TRUE(renderer);
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "lobby";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    // How much of a text's place on the screen is drawn.
    double TextDrawn(const engine::Text* text) {
        return render::testing::Drawn(
            renderer->Screen(), render::testing::RegionOf(renderer->Screen(), *text->Object(), 2));
    }

    std::unique_ptr<render::Renderer> renderer;
};

}  // namespace kolvar::lobby::testing
