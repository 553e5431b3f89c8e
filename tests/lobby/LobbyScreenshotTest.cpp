// The home screen's salon page drawn headless at the client's reference size: the carousel at
// rest and in the middle of a swipe. The pictures land in <build>/screenshots/lobby for people
// to look at; a few checks make sure the active card's texts are drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/LibraryManager.h"
#include "platform/render/Renderer.h"
#include "tests/lobby/CarouselFixture.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::lobby::testing {
namespace {

namespace fs = std::filesystem;
using namespace render::testing;

class LobbyScreenshotTest : public CarouselFixture {
protected:
    void BeforeOpen() override {
        engine::SpriteStore::Default().Clear();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
    }
    void TearDown() override {
        CarouselFixture::TearDown();
        renderer.reset();
    }
    void Shoot(const std::string& name) {
        loop.AdvanceFrames(2);
        ASSERT_TRUE(renderer);
        fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "lobby";
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(LobbyScreenshotTest, SalonCarouselAtRestAndMidSwipe) {
    ASSERT_TRUE(renderer);
    ShowSalons();
    Shoot("HomeView-Salons");
    auto* active = carousel->GetActive();
    ASSERT_NE(active, nullptr);
    for (auto* text : {active->BetRangeText.Get(), active->UserCountText.Get(),
                       active->CreateGameButtonText.Get()}) {
        ASSERT_NE(text, nullptr);
        EXPECT_GT(Drawn(renderer->Screen(), RegionOf(renderer->Screen(), *text->Object())), 0.02)
            << text->Object()->Name() << " cannot be seen";
    }
    const engine::Vector2 at{640, 400};
    Press(at);
    MoveTo({at.x - 80, at.y});
    MoveTo({at.x - 160, at.y});
    Shoot("HomeView-SalonsSwipe");
    Release({at.x - 160, at.y});
    loop.Advance(0.6);
}

}  // namespace
}  // namespace kolvar::lobby::testing
