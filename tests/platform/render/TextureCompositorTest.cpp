// The textured composite of a scene (what an accelerated window shows) against the software
// picture of the same frame: drawn through SDL's own software renderer into a surface, block by
// block the two must agree, so a piece at the wrong place, turned or mirrored the wrong way, in
// the wrong colour or outside its clip shows. The filters differ, so pixels are not compared
// one by one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "PlacedElements.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureCompositor.h"

namespace kolvar::render {
namespace {

constexpr int kW = 320, kH = 200, kBlock = 20;  // blocks tile the screen

using testing::Element;
using testing::Sprite;

// The largest difference of one channel's average over a block between the two pictures.
int LargestBlockDifference(const uint8_t* a, const uint8_t* b) {
    int worst = 0;
    for (int by = 0; by < kH; by += kBlock)
        for (int bx = 0; bx < kW; bx += kBlock)
            for (int c = 0; c < 3; ++c) {
                int sa = 0, sb = 0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x) {
                        sa += a[(size_t(y) * kW + x) * 4 + c];
                        sb += b[(size_t(y) * kW + x) * 4 + c];
                    }
                worst = std::max(worst, std::abs(sa - sb) / (kBlock * kBlock));
            }
    return worst;
}

TEST(TextureCompositor, DrawsTheFrameTheSoftwarePathDraws) {
    engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
    engine::SpriteStore::Default().Clear();
    engine::SpriteStore::Default().SetBorder("PanelBackground", {24, 24, 24, 24});
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    auto renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                     {.headless = true, .width = kW, .height = kH});
    ASSERT_TRUE(renderer);
    engine::SceneObject* root = scene.CreateObject("Canvas");
    root->Add<engine::Canvas>();
    Sprite(root, "TableFelt", kW / 2.0f, kH / 2.0f, kW, kH);
    auto* panel = Sprite(root, "PanelBackground", 90, 130, 150, 90);
    panel->SetType(engine::Image::Type::Sliced);
    panel->SetColour({1, 0.4f, 0.4f, 0.9f});
    Sprite(root, "Card_5", 250, 60, 60, 86)->Object()->Rect().SetLocalRotation(30);
    Sprite(root, "Card_9", 40, 50, 52, 75)->Object()->Rect().SetLocalScale({-1, 1, 1});
    engine::SceneObject* masked = Element(root, 170, 60, 60, 40);
    masked->Add<engine::Mask>();
    Sprite(masked, "CardBack", 0, 10, 52, 75);
    auto* fill = Element(root, 280, 170, 50, 30)->Add<engine::Image>();
    fill->SetColour({0.2f, 0.4f, 0.9f, 0.7f});
    auto* label = Element(root, 100, 130, 140, 30)->Add<engine::Text>();
    label->SetFontSize(24);
    label->SetText("Oyuncu 1");
    loop.AdvanceFrames(1);
    const PixelBuffer& software = renderer->Screen();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl) << SDL_GetError();
    {
        TextureCompositor compositor(sdl);
        bool changed = false;
        const auto& pieces = renderer->Painter().Walk(scene, kW, kH, changed);
        EXPECT_TRUE(changed);
        compositor.Draw(pieces, renderer->Painter().Background());
        SDL_RenderFlush(sdl);
        EXPECT_GT(compositor.TextureCount(), 5u);
        ASSERT_EQ(surface->pitch, kW * 4);
        EXPECT_LE(LargestBlockDifference(software.Pixels().data(),
                                         static_cast<const uint8_t*>(surface->pixels)),
                  12);
        // The same scene walked again is no change.
        renderer->Painter().Walk(scene, kW, kH, changed);
        EXPECT_FALSE(changed);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace kolvar::render
