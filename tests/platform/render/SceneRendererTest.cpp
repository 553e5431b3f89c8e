#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace kolvar::render {
namespace {

using engine::Colour;

constexpr int kW = 200, kH = 100;

class SceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().Clear();
        renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                    {.headless = true, .width = kW, .height = kH});
        ASSERT_TRUE(renderer);
        root = CanvasRoot("Canvas", 0);
    }
    engine::SceneObject* CanvasRoot(const char* name, int order) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->Add<engine::Canvas>()->SetSortingOrder(order);
        return o;
    }
    // A rectangle in canvas pixels, origin at the bottom-left.
    static engine::SceneObject* Element(engine::SceneObject* parent, float x, float y, float w,
                                        float h) {
        engine::SceneObject* o = parent->GetScene().CreateObject("E", parent);
        auto& r = o->Rect();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        r.SetAnchoredPosition({x, y});
        r.SetSizeDelta({w, h});
        return o;
    }
    static engine::Image* Fill(engine::SceneObject* parent, float x, float y, float w, float h,
                               Colour c) {
        auto* image = Element(parent, x, y, w, h)->Add<engine::Image>();
        image->SetColour(c);
        return image;
    }
    // The pixel at x, y with the origin at the bottom-left, as the scene sees it.
    Rgba8 Pixel(int x, int y) const { return renderer->Screen().At(x, kH - 1 - y); }
    void Draw() { renderer->DrawNow(); }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<Renderer> renderer;
    engine::SceneObject* root = nullptr;
};

const Colour kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1},
    kWhite{1, 1, 1, 1};
constexpr Rgba8 R8{255, 0, 0, 255}, G8{0, 255, 0, 255}, B8{0, 0, 255, 255}, Y8{255, 255, 0, 255},
    W8{255, 255, 255, 255}, K8{0, 0, 0, 255};

TEST_F(SceneDrawTest, CanvasesDrawBySortingOrderAndSiblingsLaterOnTop) {
    // Created first but sorted above the other root canvas.
    Fill(root, 0, 0, kW, kH, kRed);
    root->Find<engine::Canvas>()->SetSortingOrder(5);
    engine::SceneObject* low = CanvasRoot("Low", 1);
    Fill(low, 0, 0, kW, kH, kGreen);
    Fill(low, 150, 0, 50, 50, kBlue);  // hidden by the higher canvas
    // A nested canvas with override sorting leaves its parent's order; one without stays inline.
    engine::SceneObject* popup = Element(low, 0, 60, 40, 40);
    auto* popupCanvas = popup->Add<engine::Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(10);
    Fill(popup, 0, 0, 40, 40, kYellow);
    // Siblings in the top canvas: the later one covers the earlier where they overlap.
    Fill(root, 50, 10, 50, 30, kBlue);
    Fill(root, 80, 10, 50, 30, kWhite);
    engine::SceneObject* inlineCanvas = Element(root, 50, 50, 30, 30);
    inlineCanvas->Add<engine::Canvas>();  // no override: drawn where it stands in the hierarchy
    Fill(inlineCanvas, 0, 0, 30, 30, kGreen);
    Fill(root, 70, 50, 30, 30, kBlue);
    Draw();
    EXPECT_EQ(Pixel(180, 20), R8);  // the low canvas is under the high one everywhere
    EXPECT_EQ(Pixel(10, 80), Y8);   // the override canvas is above both
    EXPECT_EQ(Pixel(60, 20), B8);
    EXPECT_EQ(Pixel(90, 20), W8);  // later sibling on top
    EXPECT_EQ(Pixel(120, 20), W8);
    EXPECT_EQ(Pixel(55, 60), G8);
    EXPECT_EQ(Pixel(75, 60), B8);  // a later sibling covers the inline canvas
    EXPECT_EQ(renderer->Painter().LastStats().batches, 3u);

    // Changing the orders at run time swaps them.
    root->Find<engine::Canvas>()->SetSortingOrder(0);
    Draw();
    EXPECT_EQ(Pixel(10, 10), G8);
    EXPECT_EQ(Pixel(175, 25), B8);
}

TEST_F(SceneDrawTest, CanvasGroupAlphaMultipliesDownTheTree) {
    engine::SceneObject* outer = Element(root, 0, 0, kW, kH);
    outer->Add<engine::CanvasGroup>()->SetAlpha(0.5f);
    engine::SceneObject* inner = Element(outer, 0, 0, kW, kH);
    inner->Add<engine::CanvasGroup>()->SetAlpha(0.5f);
    Fill(outer, 0, 0, 40, 40, kWhite);                    // 0.5
    Fill(inner, 50, 0, 40, 40, kWhite);                   // 0.25
    Fill(inner, 100, 0, 40, 40, kWhite.WithAlpha(0.5f));  // 0.125
    engine::SceneObject* off = Element(outer, 0, 50, kW, 50);
    off->Add<engine::CanvasGroup>()->SetAlpha(0.0f);
    Fill(off, 0, 0, kW, 50, kWhite);  // invisible
    engine::SceneObject* disabled = Element(root, 150, 0, 50, 40);
    auto* ignored = disabled->Add<engine::CanvasGroup>();
    ignored->SetAlpha(0.0f);
    ignored->SetEnabled(false);  // counts for nothing
    Fill(disabled, 0, 0, 50, 40, kWhite);
    Draw();
    const struct {
        int x;
        int value;
    } probes[] = {{20, 128}, {70, 64}, {120, 32}, {170, 255}};
    for (const auto& p : probes) {
        const Rgba8 c = Pixel(p.x, 20);
        EXPECT_NEAR(c.r, p.value, 1) << p.x;
        EXPECT_NEAR(c.g, p.value, 1) << p.x;
        EXPECT_EQ(c.a, 255) << p.x;
    }
    EXPECT_EQ(Pixel(20, 75), K8);
}

TEST_F(SceneDrawTest, HiddenObjectsComponentsAndCanvasesDrawNothing) {
    Fill(root, 0, 0, 20, 20, kWhite)->Object()->SetActive(false);
    engine::SceneObject* parent = Element(root, 30, 0, 20, 20);
    Fill(parent, 0, 0, 20, 20, kWhite);
    parent->SetActive(false);
    Fill(root, 60, 0, 20, 20, kWhite)->SetEnabled(false);
    engine::SceneObject* canvasOff = Element(root, 90, 0, 20, 20);
    canvasOff->Add<engine::Canvas>()->SetEnabled(false);
    Fill(canvasOff, 0, 0, 20, 20, kWhite);
    engine::SceneObject* outside = scene.CreateObject("NoCanvas");  // not under any canvas
    Fill(outside, 0, 0, kW, kH, kWhite);
    Fill(root, 120, 0, 20, 20, kWhite);  // the one visible
    Draw();
    for (int x : {10, 40, 70, 100}) EXPECT_EQ(Pixel(x, 10), K8) << x;
    EXPECT_EQ(Pixel(130, 10), W8);
}

TEST_F(SceneDrawTest, MaskClipsItsDescendantsToItsRectangle) {
    engine::SceneObject* viewport = Element(root, 50, 20, 100, 50);
    auto* mask = viewport->Add<engine::Mask>();
    auto* maskImage = viewport->Add<engine::Image>();
    maskImage->SetColour(kBlue);
    engine::SceneObject* content =
        Element(viewport, -40, -10, 180, 200);  // larger than the viewport
    content->Add<engine::Image>()->SetColour(kRed);
    Fill(content, 0, 0, 60, 30, kGreen);  // partly outside, bottom-left
    Fill(root, 0, 0, 10, 10, kYellow);    // after the mask: not clipped
    Draw();
    EXPECT_EQ(Pixel(100, 40), R8);
    EXPECT_EQ(Pixel(50, 20), G8);  // the green piece shows only inside
    EXPECT_EQ(Pixel(40, 20), K8);
    EXPECT_EQ(Pixel(49, 40), K8);
    EXPECT_EQ(Pixel(150, 40), K8);
    EXPECT_EQ(Pixel(100, 19), K8);
    EXPECT_EQ(Pixel(100, 70), K8);
    EXPECT_EQ(Pixel(149, 69), R8);
    EXPECT_EQ(Pixel(5, 5), Y8);
    EXPECT_EQ(renderer->Painter().LastStats().masks, 1u);

    // Without the mask graphic the mask still clips; a switched-off mask clips nothing.
    content->SetActive(false);
    mask->SetShowMaskGraphic(false);
    Draw();
    EXPECT_EQ(Pixel(100, 40), K8);
    content->SetActive(true);
    mask->SetEnabled(false);
    Draw();
    EXPECT_EQ(Pixel(40, 20), G8);
    EXPECT_EQ(Pixel(100, 90), R8);
}

// A white disc filling a size x size texture, transparent outside.
std::shared_ptr<const engine::Sprite> DiscSprite(int size, engine::SpriteBorder border = {}) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 255);
    const float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            if (dx * dx + dy * dy > c * c) px[(size_t(y) * size + x) * 4 + 3] = 0;
        }
    return engine::Sprite::Whole(
        "Disc", std::make_shared<engine::Texture>(size, size, std::move(px)), border);
}

TEST_F(SceneDrawTest, AMaskWithATransparentSpriteCutsItsDescendantsToTheSpritesShape) {
    // A square photo in a round mask over a green backdrop; the mask's own disc is not drawn.
    Fill(root, 0, 0, kW, kH, kGreen);
    engine::SceneObject* frame = Element(root, 50, 20, 60, 60);
    frame->Add<engine::Image>()->SetSprite(DiscSprite(64));
    frame->Add<engine::Mask>()->SetShowMaskGraphic(false);
    engine::SceneObject* photoObject = Element(frame, 30, 30, 70, 70);  // larger than the frame
    photoObject->Rect().SetPivot({0.5f, 0.5f});
    auto* photo = photoObject->Add<engine::RawImage>();
    photo->SetTexture(engine::Texture::Filled(16, 16, 0xFF0000FF));
    // Upright (resampled) and turned (sampled straight) photos alike.
    for (float turn : {0.0f, 30.0f}) {
        SCOPED_TRACE(turn);
        photoObject->Rect().SetLocalRotation(turn);
        Draw();
        EXPECT_EQ(renderer->Painter().LastStats().shaped, 1u);
        EXPECT_EQ(Pixel(80, 50), R8);  // the middle
        for (auto [x, y] : {std::pair{52, 50}, {107, 50}, {80, 22}, {80, 77}})
            EXPECT_EQ(Pixel(x, y), R8) << x << "," << y;  // inside the circle, by its edge
        for (auto [x, y] : {std::pair{50, 20}, {109, 20}, {50, 79}, {109, 79}, {54, 24}, {105, 75}})
            EXPECT_EQ(Pixel(x, y), G8) << x << "," << y;  // the square's corners stay untouched
        EXPECT_EQ(Pixel(47, 50), G8);                     // outside the mask's rectangle
        EXPECT_EQ(Pixel(112, 50), G8);
    }
    photoObject->Rect().SetLocalRotation(0);
    // Moved half out of the frame (a repaint of the changed part only): the circle's right half
    // shows the backdrop again, the left half stays red and round.
    photoObject->Rect().SetAnchoredPosition({-5, 30});
    Draw();
    EXPECT_EQ(Pixel(60, 50), R8);
    EXPECT_EQ(Pixel(100, 50), G8);
    EXPECT_EQ(Pixel(51, 21), G8);
    photoObject->Rect().SetAnchoredPosition({30, 30});

    // Opaque or sliced sprites clip to the rectangle, as masks without a sprite do.
    struct Case {
        const char* what;
        std::shared_ptr<const engine::Sprite> sprite;
        engine::Image::Type type;
    };
    const Case rectangles[] = {
        {"opaque sprite", engine::Sprite::Whole("White", engine::Texture::Filled(8, 8, 0xFFFFFFFF)),
         engine::Image::Type::Simple},
        {"sliced sprite", DiscSprite(64, {20, 20, 20, 20}), engine::Image::Type::Sliced},
    };
    for (const Case& c : rectangles) {
        SCOPED_TRACE(c.what);
        auto* maskImage = frame->Find<engine::Image>();
        maskImage->SetSprite(c.sprite);
        maskImage->SetType(c.type);
        Draw();
        EXPECT_EQ(renderer->Painter().LastStats().shaped, 0u);
        EXPECT_EQ(Pixel(50, 20), R8);
        EXPECT_EQ(Pixel(109, 79), R8);
        EXPECT_EQ(Pixel(47, 50), G8);
    }
}

TEST_F(SceneDrawTest, SlicedImagesKeepTheirCornersTheRightWayUp) {
    // 30x30, border 10: only the top-left corner piece is red, the rest white.
    std::vector<uint8_t> px(30 * 30 * 4, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = &px[(size_t(y) * 30 + x) * 4];
            p[1] = p[2] = 0;
        }
    auto sprite = engine::Sprite::Whole("Corner", std::make_shared<engine::Texture>(30, 30, px),
                                        {10, 10, 10, 10});
    auto* image = Fill(root, 20, 10, 160, 80, kWhite);
    image->SetSprite(sprite);
    image->SetType(engine::Image::Type::Sliced);
    Draw();
    EXPECT_EQ(Pixel(20, 89), R8);  // top-left of the element
    EXPECT_EQ(Pixel(29, 80), R8);
    EXPECT_EQ(Pixel(30, 80), W8);  // the corner stays 10 px wide
    EXPECT_EQ(Pixel(20, 10), W8);  // bottom-left is white
    EXPECT_EQ(Pixel(179, 89), W8);
    // Simple: the red quarter stretches with the picture.
    image->SetType(engine::Image::Type::Simple);
    Draw();
    EXPECT_EQ(Pixel(70, 65), R8);
    EXPECT_EQ(Pixel(80, 50), W8);
}

TEST_F(SceneDrawTest, TextIsDrawnInsideItsRectangleWithRichTextColours) {
    Fill(root, 0, 0, kW, kH, kWhite);
    engine::SceneObject* box = Element(root, 10, 20, 180, 60);
    auto* text = box->Add<engine::Text>();
    text->SetFontSize(28);
    text->SetAlignment(engine::Alignment::MiddleLeft);
    text->SetText("<color=#FF0000>Kırmızı</color> Yeşil");
    Draw();
    const auto& layout = text->Layout();
    ASSERT_EQ(layout.runs.size(), 2u);
    const float split = 10 + layout.runs[1].x;
    int red = 0, dark = 0, darkInRedPart = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba8 c = Pixel(x, y);
            const bool inside = x >= 10 && x < 190 && y >= 20 && y < 80;
            if (!inside) {
                ASSERT_EQ(c, W8) << "ink outside the text rectangle at " << x << "," << y;
                continue;
            }
            if (c.r > 180 && c.g < 90 && c.b < 90) {
                ++red;
                EXPECT_LT(x, split) << "red ink after the colour tag closed";
            }
            if (c.r < 90 && c.g < 90 && c.b < 90) (x < split ? darkInRedPart : dark) += 1;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(dark, 50);
    EXPECT_EQ(darkInRedPart, 0);
    EXPECT_EQ(renderer->Painter().LastStats().runs, 2u);
}

TEST_F(SceneDrawTest, TextGlyphSpritesAndPlainTextColour) {
    engine::SceneObject* box = Element(root, 0, 0, kW, kH);
    auto* text = box->Add<engine::Text>();
    text->SetFontSize(40);
    text->SetColour(kGreen);
    text->SetAlignment(engine::Alignment::MiddleCenter);
    text->SetText("A<sprite=\"EmojiTarvelin\" name=\"diamond\">");
    Draw();
    ASSERT_EQ(text->Layout().sprites.size(), 1u);
    int green = 0, glyph = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba8 c = Pixel(x, y);
            if (c.g > 200 && c.r < 60 && c.b < 60) ++green;
            if (c.b > 150 && c.g > 120 && c.r < 150) ++glyph;  // the diamond's light blue
        }
    EXPECT_GT(green, 30);
    EXPECT_GT(glyph, 30);
}

// A text that keeps changing (a chip count) lays out and renders every value; the layouts, widths
// and runs of values no longer shown go after a while, those still drawn stay, and a text shown
// again is rendered anew.
TEST_F(SceneDrawTest, RunsOfTextsNoLongerDrawnAreForgotten) {
    Fill(root, 0, 0, kW, kH, kWhite);
    auto* label = Element(root, 0, 50, kW, 50)->Add<engine::Text>();
    label->SetFontSize(20);
    label->SetText("Sohbet");
    auto* count = Element(root, 0, 0, kW, 50)->Add<engine::Text>();
    count->SetFontSize(20);
    auto& fonts = renderer->Fonts();
    constexpr int kValues = 1500;
    for (int i = 0; i < kValues; ++i) {
        count->SetText(std::to_string(10000 + i));
        Draw();
        ASSERT_LE(fonts.KeptRuns(), FontLibrary::kKeepFrames + 2) << "after " << i;
    }
    EXPECT_EQ(fonts.RenderMisses(), size_t(kValues) + 1);  // the label was rendered once

    label->Object()->SetActive(false);
    for (int i = 0; i < int(FontLibrary::kKeepFrames) + 10; ++i) Draw();
    EXPECT_EQ(fonts.KeptRuns(), 1u);  // the count's last value, still on screen
    EXPECT_LE(engine::TextLayoutEngine::Default().Size(), 1u);
    EXPECT_LE(fonts.KeptMeasures(), 2u);
    label->Object()->SetActive(true);
    Draw();
    EXPECT_EQ(fonts.RenderMisses(), size_t(kValues) + 2);
    int ink = 0;
    for (int y = 50; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ink += Pixel(x, y).r < 90 ? 1 : 0;
    EXPECT_GT(ink, 30);
}

TEST_F(SceneDrawTest, HeadlessFramesDrawAndSaveScreenshots) {
    Fill(root, 0, 0, 100, kH, kRed);
    Fill(root, 100, 0, 100, kH, kBlue);
    loop.Advance(1.0 / 60);
    EXPECT_EQ(renderer->Screen().At(10, 10), R8);  // the frame's drawing step ran
    const auto path = std::filesystem::temp_directory_path() /
                      ("kolvar-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    std::string error;
    auto shot = renderer->Codec().Decode(bytes, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->Width(), kW);
    EXPECT_EQ(shot->Height(), kH);
    EXPECT_EQ(shot->Pixels(), renderer->Capture()->Pixels());
    const uint8_t* right = &shot->Pixels()[(size_t(50) * kW + 150) * 4];
    EXPECT_EQ(right[2], 255);
    EXPECT_EQ(right[0], 0);
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-kolvar-dir/shot.png"));
    renderer->SetScreenSize(64, 32);
    EXPECT_EQ(scene.ScreenWidth(), 64);
    EXPECT_EQ(renderer->Capture()->Width(), 64);
}

TEST(WindowedRenderer, OpensTheDefaultLandscapeWindowAndFeedsTheFrame) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    auto renderer =
        Renderer::Create(scene, loop, engine::ResourceLocator::Default(), {.audio = false});
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->Headless());
    EXPECT_EQ(scene.ScreenWidth(), 1280);
    EXPECT_EQ(scene.ScreenHeight(), 720);
    engine::SceneObject* root = scene.CreateObject("Canvas");
    root->Add<engine::Canvas>();
    root->Add<engine::Image>()->SetColour({0, 0, 1, 1});
    // A click queued through SDL reaches the engine's queue during the frame's input phase.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 700;
    SDL_PushEvent(&e);
    engine::InputQueue::Default().Drain();
    loop.Advance(1.0 / 60);
    EXPECT_EQ(renderer->Screen().At(640, 360), (Rgba8{0, 0, 255, 255}));
    EXPECT_FALSE(renderer->QuitRequested());
    // Either still queued or already taken by the engine's input phase.
    bool seen = engine::InputState::Current().PointerHeld() &&
                engine::InputState::Current().PointerPosition().y == 20.0f;
    for (const auto& event : engine::InputQueue::Default().Drain())
        if (event.type == engine::InputEvent::Type::PointerDown && event.x == 10 && event.y == 20)
            seen = true;
    EXPECT_TRUE(seen);
    // Headless-only sizing is refused for a window.
    renderer->SetScreenSize(100, 100);
    EXPECT_EQ(renderer->ScreenWidth(), 1280);
    // Audio sources without a mixer record instead.
    auto source = renderer->CreateAudioSource();
    ASSERT_TRUE(source);
    source->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
}

}  // namespace
}  // namespace kolvar::render
