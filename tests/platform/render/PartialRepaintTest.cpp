// A scene that changes frame after frame, drawn twice: repainting only what changed, and
// repainting everything. The two pictures must be the same pixel for pixel, an unchanged frame
// must repaint nothing, and a small change must repaint a small part of the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlacedElements.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace kolvar::render {
namespace {

constexpr int kW = 320, kH = 200;

using testing::Element;
using testing::Sprite;

// A headless screen of the test resources: a scene, its loop and renderer, and a root canvas.
struct Screen {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<Renderer> renderer;
    engine::SceneObject* root = nullptr;
    Screen(int w, int h) {
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().Clear();
        renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                    {.headless = true, .width = w, .height = h});
        root = scene.CreateObject("Canvas");
        root->Add<engine::Canvas>();
    }
};

TEST(PartialRepaint, GivesTheSamePictureAsAFullRepaintFrameAfterFrame) {
    Screen screen(kW, kH);
    ASSERT_TRUE(screen.renderer);
    engine::SpriteStore::Default().SetBorder("PanelBackground", {24, 24, 24, 24});
    engine::Scene& scene = screen.scene;
    engine::FrameLoop& loop = screen.loop;
    auto& renderer = screen.renderer;
    engine::SceneObject* root = screen.root;
    Sprite(root, "TableFelt", kW / 2.0f, kH / 2.0f, kW, kH);
    auto* panel = Sprite(root, "PanelBackground", 90, 120, 150, 90);
    panel->SetType(engine::Image::Type::Sliced);
    panel->SetColour({1, 1, 1, 0.8f});
    engine::SceneObject* card = Sprite(root, "Card_5", 40, 50, 52, 75)->Object();
    engine::SceneObject* turning = Sprite(root, "Card_9", 250, 60, 52, 75)->Object();
    auto* label = Element(root, 200, 170, 200, 30)->Add<engine::Text>();
    label->SetFontSize(18);
    label->SetText("Oyuncu 1");
    engine::SceneObject* masked = Element(root, 240, 130, 80, 40);
    masked->Add<engine::Mask>();
    engine::SceneObject* inside = Sprite(masked, "CardBack", 0, 0, 52, 75)->Object();
    // A round mask (its sprite's alpha) holding a card and a line of text.
    auto* round = Sprite(root, "ProfilePictureMask", 290, 30, 50, 50);
    round->Object()->Add<engine::Mask>()->SetShowMaskGraphic(false);
    engine::SceneObject* roundCard = Sprite(round->Object(), "Card_3", 25, 25, 52, 75)->Object();
    auto* roundText = Element(round->Object(), 25, 25, 60, 20)->Add<engine::Text>();
    roundText->SetFontSize(16);
    roundText->SetText("Ali");
    engine::SceneObject* popup = Element(root, 160, 100, 60, 60);
    auto* popupCanvas = popup->Add<engine::Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(5);
    auto* popupFill = popup->Add<engine::Image>();
    popupFill->SetColour({0.2f, 0.4f, 0.9f, 0.6f});
    auto* group = popup->Add<engine::CanvasGroup>();
    engine::SceneObject* extra = nullptr;

    SceneRenderer partial(&renderer->Fonts()), full(&renderer->Fonts());
    full.SetFullRedraw(true);
    PixelBuffer a(kW, kH), b(kW, kH);

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"nothing changes", [] {}},
        {"a card moves by a fraction of a pixel",
         [&] {
             card->Rect().SetAnchoredPosition({40.4f, 50.7f});
         }},
        {"the card moves on",
         [&] {
             card->Rect().SetAnchoredPosition({120.3f, 90.2f});
         }},
        {"a card turns", [&] { turning->Rect().SetLocalRotation(17); }},
        {"a text changes", [&] { label->SetText("Oyuncu 12 <b>500</b>"); }},
        {"a tint changes",
         [&] {
             panel->SetColour({1, 0.5f, 0.5f, 1});
         }},
        {"inside a mask, partly out",
         [&] {
             inside->Rect().SetAnchoredPosition({30, -20});
         }},
        {"the mask moves",
         [&] {
             masked->Rect().SetAnchoredPosition({230, 120});
         }},
        {"a picture moves inside its round mask",
         [&] {
             roundCard->Rect().SetAnchoredPosition({30, 20});
         }},
        {"the round mask moves with what it holds",
         [&] {
             round->Object()->Rect().SetAnchoredPosition({280, 40});
         }},
        {"the round mask's sprite changes",
         [&] { round->SetSpriteByName("Ingame-ProfileImageBorder"); }},
        {"a text in the round mask changes", [&] { roundText->SetText("Ayşe"); }},
        {"a group fades", [&] { group->SetAlpha(0.3f); }},
        {"a sorting order changes", [&] { popupCanvas->SetSortingOrder(-1); }},
        {"an object appears", [&] { extra = Sprite(root, "Card_20", 60, 150, 52, 75)->Object(); }},
        {"an object hides", [&] { card->SetActive(false); }},
        {"an object goes", [&] { scene.Destroy(extra); }},
        {"the sprite changes", [&] { turning->Find<engine::Image>()->SetSpriteByName("Card_10"); }},
        {"the background goes", [&] { root->Child(0)->SetActive(false); }},
        {"nothing changes again", [] {}},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        loop.AdvanceFrames(1);
        partial.Draw(scene, a);
        full.Draw(scene, b);
        ASSERT_TRUE(a.Pixels() == b.Pixels());
        const std::string name = what;
        if (name.rfind("nothing changes", 0) == 0) {
            EXPECT_EQ(partial.LastStats().rects, 0u);
            EXPECT_TRUE(partial.LastRepaint().Empty());
        }
        if (name == "the card moves on") {
            // The card's old and new places, not the screen.
            EXPECT_GT(partial.LastStats().pixels, 0u);
            EXPECT_LT(partial.LastStats().pixels, size_t(kW) * kH / 4);
        }
    }
}

// Backgrounds with transparent corners stacked over other layers, as screens open over each
// other: what their opaque insides hide is not drawn, yet the picture is the one drawing every
// layer in order gives, corners and edges included.
TEST(PartialRepaint, WhatAnOpaqueInsideHidesIsSkippedWithoutChangingThePicture) {
    Screen screen(kW, kH);
    ASSERT_TRUE(screen.renderer);
    struct Layer {
        const char* sprite;
        float dx, dy;  // from the screen's place, in canvas pixels (y up)
    } layers[] = {
        {"Card_5", 0, 0},       // under everything
        {"TableFelt", 0, 0},    // a screen's background
        {"TableFelt", 30, 10},  // others, off by a little: their edges over the first's inside
        {"TableFelt", -25, -15}, {"TableFelt", 0, 0},  // the same as the first, at the same place
        {"Card_9", -40, -20},                          // a card on top
    };
    for (const Layer& l : layers)
        Sprite(screen.root, l.sprite, kW / 2.0f + l.dx, kH / 2.0f + l.dy, kW, kH);

    screen.loop.AdvanceFrames(1);
    EXPECT_GT(screen.renderer->Painter().LastStats().skipped, 0u) << "the insides hid nothing";
    const PixelBuffer& drawn = screen.renderer->Screen();

    PixelBuffer expected(kW, kH);
    expected.Clear({0, 0, 0, 255});
    for (const Layer& l : layers) {
        auto sprite = engine::SpriteStore::Default().Get(l.sprite);
        ASSERT_TRUE(sprite && sprite->TextureRef()) << l.sprite;
        const engine::Texture& t = *sprite->TextureRef();
        expected.DrawImage({t.Pixels().data(), t.Width(), t.Height()},
                           {0, 0, float(t.Width()), float(t.Height())},
                           Quad::Rect(l.dx, -l.dy, kW, kH), {255, 255, 255, 255});
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) wrong += drawn.At(x, y) == expected.At(x, y) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
}

// A list of rows scrolled inside a mask, up and down, by whole pixels and then by a fraction:
// the kept images that move with their rows must give the picture a renderer that keeps
// nothing draws, also while rows go past the screen's edge and come back.
TEST(PartialRepaint, RowsScrolledByWholePixelsShowWhatAFreshDrawingShows) {
    Screen screen(kW, kH);
    ASSERT_TRUE(screen.renderer);
    engine::SpriteStore::Default().SetBorder("PanelBackground", {24, 24, 24, 24});
    engine::SceneObject* viewport = Element(screen.root, kW / 2.0f, kH / 2.0f, 260, 150);
    viewport->Add<engine::Mask>();
    engine::SceneObject* content = Element(viewport, 0, 0, 260, 600);
    for (int i = 0; i < 8; ++i) {
        const float y = 560 - 75.0f * i;
        auto* panel = Sprite(content, "PanelBackground", 130, y, 250, 70);
        panel->SetType(engine::Image::Type::Sliced);
        // Odd sizes and fractional places: resampled, not copied.
        Sprite(content, i % 2 ? "Card_5" : "CardBack", 30.3f, y + 0.4f, 37, 53);
        Sprite(content, "Card_12", 230.6f, y - 0.25f, 33.5f, 48)->SetColour({1, 0.8f, 0.8f, 1});
    }
    SceneRenderer kept(&screen.renderer->Fonts());
    PixelBuffer a(kW, kH), b(kW, kH);
    size_t shifted = 0;
    float offset = 0;
    const std::pair<float, int> moves[] = {{7, 40}, {-7, 50}, {0.5f, 3}, {7, 5}};
    for (const auto& [step, frames] : moves) {
        for (int f = 0; f < frames; ++f) {
            offset += step;
            content->Rect().SetAnchoredPosition({0, offset});
            screen.loop.AdvanceFrames(1);
            kept.Draw(screen.scene, a);
            SceneRenderer fresh(&screen.renderer->Fonts());
            fresh.Draw(screen.scene, b);
            ASSERT_TRUE(a.Pixels() == b.Pixels()) << "offset " << offset;
            shifted += kept.LastStats().shifted;
        }
    }
    EXPECT_GT(shifted, 100u) << "the rows were resampled, not moved";
}

TEST(PartialRepaint, ANewSizeOrBackgroundRepaintsEverything) {
    engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    auto renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                     {.headless = true, .width = 40, .height = 30});
    ASSERT_TRUE(renderer);
    engine::SceneObject* root = scene.CreateObject("Canvas");
    root->Add<engine::Canvas>();
    Element(root, 10, 10, 8, 8)->Add<engine::Image>()->SetColour({1, 0, 0, 1});
    loop.AdvanceFrames(1);
    renderer->SetScreenSize(60, 40);
    loop.AdvanceFrames(1);
    EXPECT_EQ(renderer->Painter().LastStats().pixels, 60u * 40u);
    EXPECT_EQ(renderer->Screen().At(59, 0), (Rgba8{0, 0, 0, 255}));
    renderer->Painter().SetBackground({0, 0, 255, 255});
    loop.AdvanceFrames(1);
    EXPECT_EQ(renderer->Screen().At(59, 0), (Rgba8{0, 0, 255, 255}));
    loop.AdvanceFrames(1);
    EXPECT_EQ(renderer->Painter().LastStats().rects, 0u);
}

}  // namespace
}  // namespace kolvar::render
