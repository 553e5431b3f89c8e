// The widget gallery drawn headless, saved as a PNG and checked pixel by pixel where the layout
// says things are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/render/Renderer.h"

namespace kolvar::render {
namespace {

namespace fs = std::filesystem;

// The gallery is laid out for a tall phone screen.
constexpr int kW = 1080, kH = 1920;

struct ScreenRect {
    int x0, y0, x1, y1;  // canvas pixels, top-left origin, exclusive ends
};

class GalleryScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        auto& sprites = engine::SpriteStore::Default();
        sprites.Clear();
        // Borders the artwork is drawn for (docs/art.md); the gallery slices these.
        sprites.SetBorder("PanelBackground", {24, 24, 24, 24});
        sprites.SetBorder("PanelLight", {24, 24, 24, 24});
        sprites.SetBorder("ButtonGreen", {60, 0, 60, 0});
        sprites.SetBorder("ButtonRed", {60, 0, 60, 0});
        sprites.SetBorder("InputFieldBackground", {16, 16, 16, 16});
        renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                    {.headless = true, .width = kW, .height = kH});
        ASSERT_TRUE(renderer);
        canvasRoot = scene.CreateObject("Canvas");
        canvasRoot->Add<engine::Canvas>();
        engine::LayoutLoader loader(scene);
        std::string error;
        gallery = loader.LoadView("WidgetGallery", "", "", canvasRoot, &error);
        ASSERT_TRUE(gallery) << error;
        loop.Advance(1.0 / 60);  // layout pass and drawing
    }
    ScreenRect RectOf(const char* path) const {
        engine::SceneObject* o = gallery->FindChild(path);
        EXPECT_TRUE(o) << path;
        if (!o) return {0, 0, 0, 0};
        const auto b = o->Rect().WorldBounds();
        return {int(std::lround(b.x)), int(std::lround(kH - (b.y + b.height))),
                int(std::lround(b.x + b.width)), int(std::lround(kH - b.y))};
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<Renderer> renderer;
    engine::SceneObject* canvasRoot = nullptr;
    engine::SceneObject* gallery = nullptr;
};

bool Near(Rgba8 c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

TEST_F(GalleryScreenshotTest, GalleryScreenshotShowsButtonsAndTexts) {
    const fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path file = dir / "WidgetGallery.png";
    fs::remove(file);
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    ASSERT_TRUE(fs::exists(file));

    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto shot = renderer->Codec().Decode(bytes, error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->Width(), kW);
    ASSERT_EQ(shot->Height(), kH);
    auto at = [&](int x, int y) {
        const uint8_t* p = &shot->Pixels()[(size_t(y) * kW + x) * 4];
        return Rgba8{p[0], p[1], p[2], p[3]};
    };

    // The buttons show their artwork's face colours at their centres.
    const ScreenRect green = RectOf("Buttons/GreenButton");
    const ScreenRect red = RectOf("Buttons/RedButton");
    ASSERT_GT(green.x1 - green.x0, 100);
    EXPECT_LT(green.x1, red.x0);  // side by side, green first
    // A little above the middle: on the face, clear of the label's letters.
    auto face = [](const ScreenRect& r) {
        return std::pair{r.x0 + 70, r.y0 + (r.y1 - r.y0) / 2 + 4};
    };
    auto [gx, gy] = face(green);
    auto [rx, ry] = face(red);
    EXPECT_TRUE(Near(at(gx, gy), 0x2E, 0xAD, 0x5B, 12))
        << int(at(gx, gy).r) << "," << int(at(gx, gy).g) << "," << int(at(gx, gy).b);
    EXPECT_TRUE(Near(at(rx, ry), 0xD9, 0x44, 0x3A, 12))
        << int(at(rx, ry).r) << "," << int(at(rx, ry).g) << "," << int(at(rx, ry).b);

    // The labels put white letters on the buttons.
    auto count = [&](const ScreenRect& r, auto&& pred) {
        int n = 0;
        for (int y = std::max(0, r.y0); y < std::min(kH, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(kW, r.x1); ++x)
                if (pred(at(x, y))) ++n;
        return n;
    };
    EXPECT_GT(count(green, [](Rgba8 c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 200);
    EXPECT_GT(count(red, [](Rgba8 c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 200);

    // The title: white letters, a red word from its colour tag and the diamond glyph's blue.
    const ScreenRect title = RectOf("Title");
    auto white = [](Rgba8 c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    EXPECT_GT(count(title, white), 500);
    EXPECT_GT(count(title, [](Rgba8 c) { return c.r > 160 && c.g < 90 && c.b < 90; }), 100);
    EXPECT_GT(count(title, [](Rgba8 c) { return c.b > 200 && c.g > 160 && c.r < 140; }), 50);

    // Between the title and the buttons the panel shows, no letters.
    ASSERT_LT(title.y1, green.y0);
    EXPECT_EQ(count({title.x0, title.y1, title.x1, green.y0}, white), 0);
    EXPECT_TRUE(Near(at(kW / 2, (title.y1 + green.y0) / 2), 0x2B, 0x3A, 0x4F, 4));
}

}  // namespace
}  // namespace kolvar::render
