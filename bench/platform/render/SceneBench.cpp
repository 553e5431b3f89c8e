// The whole drawing path: a scene of 500 images (sliced panels, buttons, cards) and 100 texts on
// a 1920 x 1080 screen, laid out and drawn headless each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextLayout.h"
#include "platform/render/Renderer.h"

namespace kolvar::render {

// Defined in RenderBench.cpp, outside its unnamed namespace so that it can be linked from here.
// Both files must be built into the same program.
double ReferenceClearCopy(int64_t frames);

namespace {

using Clock = std::chrono::steady_clock;

engine::SceneObject* Element(engine::Scene& scene, engine::SceneObject* parent, float x, float y,
                             float w, float h) {
    engine::SceneObject* o = scene.CreateObject("E", parent);
    // With both anchors on one point, the size delta is the element's full size and not an
    // addition to the parent's. The zero pivot makes x and y the position of its corner, not of
    // its centre.
    auto& r = o->Rect();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition({x, y});
    r.SetSizeDelta({w, h});
    return o;
}

// Member order matters: the loop is built from the scene and the renderer from both, so the scene
// is declared first and destroyed last.
struct SceneFixture {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<Renderer> renderer;

    SceneFixture() {
        // Must come before Renderer::Create, which is passed the default locator set here.
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
        auto& sprites = engine::SpriteStore::Default();
        // Borders for the two sprites that are drawn as Sliced below.
        sprites.SetBorder("PanelBackground", {24, 24, 24, 24});
        sprites.SetBorder("ButtonGreen", {60, 0, 60, 0});
        renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                    {.headless = true, .width = 1920, .height = 1080});
        // Every frame repainted whole: these measure drawing, not the skipping of unchanged
        // frames (frame_bench measures that).
        renderer->Painter().SetFullRedraw(true);
        engine::SceneObject* root = scene.CreateObject("Canvas");
        root->Add<engine::Canvas>();
        // The felt is the first of the 500 images: 1 + 99 panels + 200 buttons + 200 cards.
        auto* felt = Element(scene, root, 0, 0, 1920, 1080)->Add<engine::Image>();
        felt->SetSpriteByName("TableFelt");
        // Same position formulas as Scene1080::Draw, so this scene spreads its elements over the
        // screen as the direct drawing benchmark does.
        for (int i = 0; i < 99; ++i) {
            auto* panel =
                Element(scene, root, float((i * 173) % 1700), float((i * 97) % 900), 220, 160)
                    ->Add<engine::Image>();
            panel->SetSpriteByName("PanelBackground");
            panel->SetType(engine::Image::Type::Sliced);
        }
        for (int i = 0; i < 200; ++i) {
            auto* button =
                Element(scene, root, float((i * 211) % 1780), float((i * 131) % 1000), 140, 56)
                    ->Add<engine::Image>();
            button->SetSpriteByName("ButtonGreen");
            button->SetType(engine::Image::Type::Sliced);
        }
        // The names run from Card_1 to Card_52 and start over, so i = 52 uses Card_1 again and the
        // 200 cards share 52 sprites.
        for (int i = 0; i < 200; ++i)
            Element(scene, root, float((i * 89) % 1800), float((i * 53) % 900), 105, 150)
                ->Add<engine::Image>()
                ->SetSpriteByName("Card_" + std::to_string(i % 52 + 1));
        for (int i = 0; i < 100; ++i) {
            auto* text =
                Element(scene, root, float((i * 157) % 1700), float((i * 61) % 1040), 220, 40)
                    ->Add<engine::Text>();
            text->SetFontSize(22);
            text->SetColour(engine::Colour::White());
            // Every fourth text, 25 of the 100, carries bold and colour tags, so both marked-up
            // and plain strings are laid out.
            text->SetText(i % 4 == 0 ? "<b>Oyuncu " + std::to_string(i) +
                                           "</b> <color=#F2B630>12.500</color>"
                                     : "Oyuncu " + std::to_string(i) + " 12.500 TQ");
        }
        // Runs one frame during setup, so that the first frame's work is done before a benchmark
        // starts its clock.
        loop.Advance(1.0 / 60);
    }
};

void BM_Scene1080p_500Images100Texts(benchmark::State& state) {
    SceneFixture f;
    const auto t0 = Clock::now();
    // Calls the renderer directly without ticking the loop, so this times drawing alone.
    // BM_Scene1080p_FullFrame covers the rest of the frame.
    for (auto _ : state) f.renderer->DrawNow();
    const double measured = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["x_clear_copy"] = measured / ReferenceClearCopy(int64_t(state.iterations()));
    // These figures describe the latest draw, so the counters show elements per frame and not
    // totals over the run.
    const auto& s = f.renderer->Painter().LastStats();
    state.counters["images"] = double(s.images);
    state.counters["texts"] = double(s.texts);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Hits over all lookups of this fixture's fonts, the setup frame included: 900 hits and 100
    // misses give 0.9.
    state.counters["run_hit_ratio"] =
        double(f.renderer->Fonts().RenderHits()) /
        double(f.renderer->Fonts().RenderHits() + f.renderer->Fonts().RenderMisses());
}
BENCHMARK(BM_Scene1080p_500Images100Texts)->Unit(benchmark::kMillisecond);

// Whole frames through the loop: layout pass, text layout cache, drawing.
void BM_Scene1080p_FullFrame(benchmark::State& state) {
    SceneFixture f;
    for (auto _ : state) f.loop.AdvanceFrames(1);
    // Totals kept by the shared default layout engine, not averages per frame, so they grow with
    // the number of iterations.
    state.counters["layout_hits"] = double(engine::TextLayoutEngine::Default().Hits());
    state.counters["layout_misses"] = double(engine::TextLayoutEngine::Default().Misses());
}
BENCHMARK(BM_Scene1080p_FullFrame)->Unit(benchmark::kMillisecond);

// 120 pictures in masks over the felt, every frame repainted whole: rectangle masks (scroll
// views; arg 0) and round ones shaped by their sprite (picture frames; arg 1). The rectangle
// case is the price of every list; the round one shows what the shape adds on top.
void BM_Scene1080p_MaskedPictures(benchmark::State& state) {
    SceneFixture f;
    // The pictures are added to the fixture's own 500 images and 100 texts, which are still drawn.
    // The absolute time therefore covers the whole scene, and the difference between the two args
    // shows the cost of the mask's shape.
    engine::SceneObject* root = f.scene.Root(0);
    for (int i = 0; i < 120; ++i) {
        engine::SceneObject* frame =
            Element(f.scene, root, float((i * 157) % 1800), float((i * 83) % 960), 96, 96);
        auto* shape = frame->Add<engine::Image>();
        shape->SetSpriteByName(state.range(0) ? "ProfilePictureMask" : "White");
        // The shape image then only limits what its child shows and is not drawn itself.
        frame->Add<engine::Mask>()->SetShowMaskGraphic(false);
        // Larger than its 96 x 96 frame on all four sides: it spans -10 to 106 across and -20 to
        // 130 in height, so every mask really has something to cut away.
        Element(f.scene, frame, -10, -20, 116, 150)
            ->Add<engine::Image>()
            ->SetSpriteByName("Card_" + std::to_string(i % 52 + 1));
    }
    // Lays out the newly added elements before the clock starts, since the timed loop only draws.
    f.loop.Advance(1.0 / 60);
    const auto t0 = Clock::now();
    for (auto _ : state) f.renderer->DrawNow();
    const double measured = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["x_clear_copy"] = measured / ReferenceClearCopy(int64_t(state.iterations()));
    state.counters["masks"] = double(f.renderer->Painter().LastStats().masks);
}
BENCHMARK(BM_Scene1080p_MaskedPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvar::render
