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

// A red square photo shows round in its frame: none of it in the four corner squares of side `c`,
// all of it in the middle half.
inline void ExpectRedPhotoRound(const render::PixelBuffer& screen,
                                const render::testing::ScreenRegion& photo, int c) {
    using render::testing::ScreenRegion;
    const auto red = [](render::Rgba8 p) { return p.r > 180 && p.g < 80 && p.b < 80; };
    for (const ScreenRegion square : {ScreenRegion{photo.x0, photo.y0, photo.x0 + c, photo.y0 + c},
                                      ScreenRegion{photo.x1 - c, photo.y0, photo.x1, photo.y0 + c},
                                      ScreenRegion{photo.x0, photo.y1 - c, photo.x0 + c, photo.y1},
                                      ScreenRegion{photo.x1 - c, photo.y1 - c, photo.x1, photo.y1}})
        EXPECT_EQ(render::testing::Share(screen, square, red), 0.0)
            << "a corner of the photo shows at x " << square.x0 << ", y " << square.y0;
    const int mid = photo.Width() / 4;
    EXPECT_EQ(render::testing::Share(
                  screen, {photo.x0 + mid, photo.y0 + mid, photo.x1 - mid, photo.y1 - mid}, red),
              1.0)
        << "the photo's middle is covered";
}

}  // namespace kolvar::lobby::testing
