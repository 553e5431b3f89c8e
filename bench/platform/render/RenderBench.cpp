// Software drawing of a full 1920 x 1080 screen, and the text caches.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/PixelBuffer.h"

namespace kolvar::render {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

engine::ResourceLocator Resources() {
    return engine::ResourceLocator(KOLVAR_BENCH_RESOURCES);
}

// Falls back to a 64 x 64 plain texture when the file can't be read or decoded, so the result is
// never null and the callers use it unchecked. The run then goes on, but with different drawing
// work, so its figures don't compare with those from the real sprites.
std::shared_ptr<engine::Texture> LoadSprite(const char* name) {
    const std::array<std::string_view, 1> ext{".png"};
    auto bytes = Resources().ReadBytes(std::string("Sprites/") + name, ext, engine::kMaxImageBytes);
    std::string error;
    ImageCodec codec;
    auto t = bytes ? codec.Decode(*bytes, error) : nullptr;
    return t ? t : engine::Texture::Filled(64, 64, 0x808080FF);
}

// Holds everything a frame needs, loaded once, so that Draw repeats an identical frame and its
// cost can be averaged.
struct Scene1080 {
    std::shared_ptr<engine::Texture> panel = LoadSprite("PanelBackground");
    std::shared_ptr<engine::Texture> button = LoadSprite("ButtonGreen");
    std::shared_ptr<engine::Texture> card = LoadSprite("Card_12");
    std::shared_ptr<engine::Texture> felt = LoadSprite("TableFelt");
    FontLibrary fonts;
    std::vector<std::string> texts;

    Scene1080() {
        fonts.Load(Resources());
        // The number makes each string different, so no text can be served from the cache entry of
        // another.
        for (int i = 0; i < 100; ++i) texts.push_back("Oyuncu " + std::to_string(i) + " 12.500 TQ");
    }

    // Cuts the texture into a 3 x 3 grid and draws each cell separately: corners keep their size,
    // edges stretch along one axis and the centre along both. The target and the texture must each
    // be at least twice the border in width and height, or the middle cells get a negative size.
    void NineSlice(PixelBuffer& c, const engine::Texture& t, float border, float x, float y,
                   float w, float h) {
        const float tw = float(t.Width()), th = float(t.Height());
        const float sx[4] = {0, border, tw - border, tw}, sy[4] = {0, border, th - border, th};
        // Target cuts: with x = 0, w = 220 and border 20 they are 0, 20, 200 and 220, so the
        // middle column is 180 wide.
        const float dx[4] = {x, x + border, x + w - border, x + w},
                    dy[4] = {y, y + border, y + h - border, y + h};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                c.DrawImage({t.Pixels().data(), t.Width(), t.Height()},
                            {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                            Quad::Rect(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]),
                            {255, 255, 255, 255});
    }

    // 500 elements (a background, 99 sliced panels, 200 buttons, 200 cards) and 100 texts.
    void Draw(PixelBuffer& c) {
        c.Clear({20, 30, 45, 255});
        c.DrawImage({felt->Pixels().data(), felt->Width(), felt->Height()},
                    {0, 0, float(felt->Width()), float(felt->Height())},
                    Quad::Rect(0, 0, 1920, 1080), {255, 255, 255, 255});
        // The multiplied index, wrapped by the modulus, scatters the panels in the same places on
        // every run: i = 10 gives x = 1730 % 1700 = 30. The largest x is 1699, and 1699 + 220 =
        // 1919 still fits the width, so no panel is cut off by the screen edge.
        for (int i = 0; i < 99; ++i)
            NineSlice(c, *panel, 20, float((i * 173) % 1700), float((i * 97) % 900), 220, 160);
        // Alpha 230 instead of 255 makes the buttons slightly translucent, so they have to be
        // blended with what lies under them.
        for (int i = 0; i < 200; ++i)
            c.DrawImage({button->Pixels().data(), button->Width(), button->Height()},
                        {0, 0, 200, 80},
                        Quad::Rect(float((i * 211) % 1780), float((i * 131) % 1000), 140, 56),
                        {255, 255, 255, 230});
        for (int i = 0; i < 200; ++i)
            c.DrawImage({card->Pixels().data(), card->Width(), card->Height()}, {0, 0, 140, 200},
                        Quad::Rect(float((i * 89) % 1800), float((i * 53) % 900), 105, 150),
                        {255, 255, 255, 255});
        // Every third text, 34 of the 100, sets the second style field, so the frame mixes two
        // styles. A text for which Render returns null is skipped.
        for (int i = 0; i < 100; ++i) {
            const RunBitmap* run = fonts.Render(texts[size_t(i)], {22, i % 3 == 0});
            if (run)
                c.DrawCoverage(run->coverage.data(), run->width, run->height, run->width,
                               (i * 157) % 1700, (i * 61) % 1040, {255, 255, 255, 255});
        }
    }
};

}  // namespace

// The cheapest full frame, clearing and one opaque copy of the screen, n times: the reference the
// drawing benchmarks divide by (measured in the same run).
double ReferenceClearCopy(int64_t frames) {
    PixelBuffer canvas(1920, 1080);
    std::vector<uint8_t> frame(canvas.Pixels().size(), 200);
    // Both buffers are allocated and filled before the clock starts, so only the clear and the
    // copy are timed.
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        canvas.Clear({20, 30, 45, 255});
        std::memcpy(canvas.MutablePixels().data(), frame.data(), frame.size());
        // Nothing else reads the canvas. These two calls make the compiler treat its pixels as
        // used and memory as changed on each pass.
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
    return Seconds(Clock::now() - t0);
}

namespace {

void BM_Screen1080p_500Elements100Texts(benchmark::State& state) {
    Scene1080 scene;
    PixelBuffer canvas(1920, 1080);
    scene.Draw(canvas);  // warm the text cache, as a steady frame has it
    const auto t0 = Clock::now();
    for (auto _ : state) {
        scene.Draw(canvas);
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
    // Taken before the reference runs below, whose time would otherwise be added to the drawing
    // time.
    const double measured = Seconds(Clock::now() - t0);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The reference repeats as many frames as the loop did, so the ratio of the totals is also the
    // ratio per frame: 2 s of drawing against 0.5 s of copying gives 4.
    state.counters["x_clear_copy"] = measured / ReferenceClearCopy(int64_t(state.iterations()));
}
BENCHMARK(BM_Screen1080p_500Elements100Texts)->Unit(benchmark::kMillisecond);

// Reference: the cheapest full frame, clearing and one opaque copy of the screen.
void BM_Screen1080p_ClearAndCopyReference(benchmark::State& state) {
    PixelBuffer canvas(1920, 1080);
    std::vector<uint8_t> frame(canvas.Pixels().size(), 200);
    for (auto _ : state) {
        canvas.Clear({20, 30, 45, 255});
        std::memcpy(canvas.MutablePixels().data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
}
BENCHMARK(BM_Screen1080p_ClearAndCopyReference)->Unit(benchmark::kMillisecond);

void BM_TextRender_CacheHit(benchmark::State& state) {
    Scene1080 scene;
    // Fills the cache with the same texts and style that the loop asks for, so the timed calls
    // find them there.
    for (const auto& t : scene.texts) scene.fonts.Render(t, {22});
    const auto t0 = Clock::now();
    for (auto _ : state)
        for (const auto& t : scene.texts) benchmark::DoNotOptimize(scene.fonts.Render(t, {22}));
    // Seconds for one pass over all 100 texts, not for a single text.
    const double hit = Seconds(Clock::now() - t0) / double(state.iterations());
    // One iteration renders the whole list, so the item rate counts texts, 100 for each iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.texts.size()));
    // Reference in the same run: the same runs shaped and rasterised afresh.
    const auto t1 = Clock::now();
    // The caches are emptied before each pass and no text repeats within it, so every Render here
    // starts afresh. The time includes the clearing itself.
    for (int i = 0; i < 5; ++i) {
        scene.fonts.ClearCaches();
        for (const auto& t : scene.texts) benchmark::DoNotOptimize(scene.fonts.Render(t, {22}));
    }
    // Dividing by the 5 passes gives seconds per pass, the same unit as hit: 10 ms against 0.1 ms
    // reports 100.
    state.counters["miss_over_hit"] = Seconds(Clock::now() - t1) / 5 / hit;
    state.counters["hit_ratio"] = double(scene.fonts.RenderHits()) /
                                  double(scene.fonts.RenderHits() + scene.fonts.RenderMisses());
}
BENCHMARK(BM_TextRender_CacheHit);

// Reference for the hit: every run shaped and rasterised again.
void BM_TextRender_CacheMiss(benchmark::State& state) {
    Scene1080 scene;
    for (auto _ : state) {
        // Has to be inside the loop: cleared only once, the caches would serve every iteration
        // after the first. Its own cost therefore counts towards the miss.
        scene.fonts.ClearCaches();
        for (const auto& t : scene.texts) benchmark::DoNotOptimize(scene.fonts.Render(t, {22}));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.texts.size()));
}
BENCHMARK(BM_TextRender_CacheMiss);

void BM_TextMeasure_CacheHit(benchmark::State& state) {
    Scene1080 scene;
    // Warmed through MeasureRun, the call being timed, and not through Render.
    for (const auto& t : scene.texts) scene.fonts.MeasureRun(t, {22});
    for (auto _ : state)
        for (const auto& t : scene.texts) benchmark::DoNotOptimize(scene.fonts.MeasureRun(t, {22}));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.texts.size()));
}
BENCHMARK(BM_TextMeasure_CacheHit);

void BM_TextMeasure_CacheMiss(benchmark::State& state) {
    Scene1080 scene;
    for (auto _ : state) {
        // As in the render case, emptied on each iteration so that no measurement survives from
        // the one before.
        scene.fonts.ClearCaches();
        for (const auto& t : scene.texts) benchmark::DoNotOptimize(scene.fonts.MeasureRun(t, {22}));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.texts.size()));
}
BENCHMARK(BM_TextMeasure_CacheMiss);

}  // namespace
}  // namespace kolvar::render
