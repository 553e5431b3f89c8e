// Layout pass, hit testing and text layout caching over UI trees of realistic size.

#include <benchmark/benchmark.h>

#include "platform/engine/Canvas.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutMath.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/TextLayout.h"
#include "platform/engine/ui/Texture.h"

namespace kolvar::engine {
namespace {

// Times a full layout pass, raycasts and text layout with and without its cache. Tree builds a
// column of rows of image cells and lays it out once, and the layout and raycast cases each work
// on their own copy. BM_LayoutArithmeticReference repeats the sums of that layout with ComputeAxis
// alone, so the gap to the full pass is the cost of the scene around them. The text cases share
// one chat line and differ only in whether the engine is cleared before each layout.
constexpr int kRows = 40;
constexpr int kColumns = 49;  // 40 rows x (1 + 49) + 1 = 2,001 elements

struct Tree {
    Scene scene;
    SceneObject* root = nullptr;
    Tree() {
        scene.SetScreenSize(1080, 1920);
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->Add<Canvas>();
        root = scene.CreateObject("List", canvas);
        root->Rect().SetAnchors({0, 0}, {1, 1});
        root->Rect().SetSizeDelta({0, 0});
        auto* column = root->Add<VerticalLayoutGroup>();
        column->SetChildControlWidth(true);
        column->SetChildControlHeight(true);
        column->SetSpacing(2);
        for (int r = 0; r < kRows; ++r) {
            SceneObject* row = scene.CreateObject("Row", root);
            auto* line = row->Add<HorizontalLayoutGroup>();
            line->SetChildControlWidth(true);
            line->SetChildControlHeight(true);
            line->SetSpacing(1);
            // Forty rows of 40 with 39 gaps of 2 come to 1,678, which fits the screen height of
            // 1,920.
            row->Add<LayoutElement>()->SetPreferredHeight(40);
            for (int c = 0; c < kColumns; ++c) {
                SceneObject* cell = scene.CreateObject("Cell", row);
                cell->Add<Image>();
                auto* e = cell->Add<LayoutElement>();
                // Widths run from 10 to 16 and repeat every 7 columns, so 49 cells add up to 637,
                // or 685 with the 48 gaps of 1. That leaves 395 of the 1,080 for the 17 columns
                // with a flexible width.
                e->SetPreferredWidth(float(10 + c % 7));
                e->SetFlexibleWidth(c % 3 == 0 ? 1.0f : 0.0f);
            }
        }
        // The tree is laid out before any timing starts. The raycast case depends on this, as it
        // runs no layout of its own.
        scene.Layout().RunPass();
    }
};

void BM_LayoutPass2000Elements(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        tree.scene.Layout().ForceRebuild(tree.root->Rect());
    }
    // Counts 40 rows of 1 + 49 elements plus the list itself, 2,001 per pass.
    state.SetItemsProcessed(state.iterations() * (kRows * (kColumns + 1) + 1));
}
BENCHMARK(BM_LayoutPass2000Elements)->Unit(benchmark::kMicrosecond);

// Reference: only the placement arithmetic for the same 2,000 children, no scene.
void BM_LayoutArithmeticReference(benchmark::State& state) {
    // The row height of 40, the cell widths, the gaps and the 1080 x 1920 area repeat the values
    // in Tree. Change them together, or the two cases no longer compute the same layout.
    std::vector<AxisItem> column(kRows, AxisItem{0, 40, 0, 40});
    std::vector<AxisItem> row;
    for (int c = 0; c < kColumns; ++c)
        row.push_back({0, float(10 + c % 7), c % 3 == 0 ? 1.0f : 0.0f, 10});
    AxisParams main{1920, 0, 0, 2, 0, true, false, true};
    AxisParams across{1080, 0, 0, 1, 0, true, false, true};
    for (auto _ : state) {
        auto slots = ComputeAxis(column, main);
        benchmark::DoNotOptimize(slots);
        // All rows have the same cells, so one description is computed once per row instead of
        // keeping 40 copies.
        for (int r = 0; r < kRows; ++r) {
            auto cells = ComputeAxis(row, across);
            benchmark::DoNotOptimize(cells);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kRows * (kColumns + 1) + 1));
}
BENCHMARK(BM_LayoutArithmeticReference)->Unit(benchmark::kMicrosecond);

void BM_RaycastOver2000Elements(benchmark::State& state) {
    Tree tree;
    EventSystem events(tree.scene);
    float x = 0;
    for (auto _ : state) {
        // The point moves 37 to the right each time, up to 1,036, and then starts again at 0. That
        // gives 29 positions, all inside the 1,080 wide screen, so the rays do not keep hitting
        // one cell.
        x = x > 1000 ? 0 : x + 37;
        benchmark::DoNotOptimize(events.Raycast({x, 900}));
    }
}
BENCHMARK(BM_RaycastOver2000Elements)->Unit(benchmark::kMicrosecond);

// The line's emoji resolves to one square glyph, so that it is laid out as the chat shows it.
std::shared_ptr<const Sprite> SquareGlyph(std::string_view, std::string_view) {
    // Created on the first call and then shared, so resolving a glyph during a timed layout does
    // not build a texture each time.
    static const auto glyph = Sprite::Whole("glyph", Texture::Filled(32, 32, 0xFFFFFFFFu));
    return glyph;
}

TextSettings ChatLine() {
    TextSettings s;
    s.text =
        "<b>oyuncu42</b>: <color=#C0392B>merhaba</color> herkese, masaya gelen var mı? "
        "<sprite=\"EmojiTarvelin\" name=\"tq\"> bu el benim";
    s.style.size = 28;
    s.width = 600;
    s.height = 200;
    return s;
}

void BM_TextLayoutCacheHit(benchmark::State& state) {
    FixedTextMeasurer measurer;
    TextLayoutEngine engine(&measurer);
    engine.SetGlyphResolver(SquareGlyph);
    TextSettings s = ChatLine();
    // This first layout fills the cache, and the settings do not change afterwards, so the timed
    // calls find their result ready.
    engine.Layout(s);
    for (auto _ : state) benchmark::DoNotOptimize(&engine.Layout(s));
    state.counters["hits"] = double(engine.Hits());
}
BENCHMARK(BM_TextLayoutCacheHit);

// Reference: the same line laid out from scratch every time.
void BM_TextLayoutCacheMiss(benchmark::State& state) {
    FixedTextMeasurer measurer;
    TextLayoutEngine engine(&measurer);
    engine.SetGlyphResolver(SquareGlyph);
    TextSettings s = ChatLine();
    for (auto _ : state) {
        // Dropping the cached result forces a full layout. The cost of clearing is part of the
        // figure.
        engine.Clear();
        benchmark::DoNotOptimize(&engine.Layout(s));
    }
}
BENCHMARK(BM_TextLayoutCacheMiss);

}  // namespace
}  // namespace kolvar::engine
