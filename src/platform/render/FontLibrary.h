#pragma once
// The project's fonts through SDL2_ttf: metrics and run widths for text layout, and rendered text
// runs (8-bit coverage) for drawing. Fonts are read from the resources ("Fonts/DejaVuSans.ttf",
// "Fonts/DejaVuSans-Bold.ttf"); italic is the regular or bold face slanted. Sizes are pixels,
// rounded to whole pixels and clamped to 1..400. Measured widths and rendered runs are cached by
// (text, size, bold, italic), least recently used first out; where frames are drawn, what was
// not used for a while goes too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/ITextMeasurer.h"
#include "platform/render/LruCache.h"

typedef struct _TTF_Font TTF_Font;

namespace kolvar::engine {
class ResourceLocator;
}

namespace kolvar::render {

// A rendered run: coverage, one byte a pixel, rows top to bottom; the top row is `ascent`
// pixels above the baseline and the run starts at its left edge.
struct RunBitmap {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::vector<uint8_t> coverage;
    // Unique per rendered run, so a drawing kept from an earlier frame can tell it is the same.
    uint64_t serial = 0;
};

class FontLibrary final : public engine::ITextMeasurer {
public:
    static constexpr size_t kRunCacheBytes = 32u * 1024 * 1024;
    static constexpr size_t kMeasureCacheEntries = 8192;
    // Runs and widths not used for this many drawn frames (10 s at 60 Hz) are dropped, as the
    // drawing's resampled images are: texts that keep changing (chip counts, each game's result)
    // would otherwise pile up to the budgets, a run for every value ever shown.
    static constexpr uint64_t kKeepFrames = 600;

    FontLibrary();
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads both faces from the resources; false (logged) when either is missing or unreadable.
    bool Load(const engine::ResourceLocator& resources);
    // The same from font bytes (tests, or fonts found elsewhere by the caller).
    bool LoadFaces(std::vector<uint8_t> regular, std::vector<uint8_t> bold);
    bool Loaded() const { return !regular_.empty() && !bold_.empty(); }

    engine::FontMetrics Metrics(const engine::FontStyle& style) override;
    float MeasureRun(std::string_view utf8, const engine::FontStyle& style) override;

    // The run rendered at the style's size; null for empty text or without fonts.
    const RunBitmap* Render(std::string_view utf8, const engine::FontStyle& style);

    size_t MeasureHits() const { return measures_.Hits(); }
    size_t MeasureMisses() const { return measures_.Misses(); }
    size_t RenderHits() const { return runs_.Hits(); }
    size_t RenderMisses() const { return runs_.Misses(); }
    size_t KeptRuns() const { return runs_.Size(); }
    size_t KeptRunBytes() const { return runs_.Used(); }
    size_t KeptMeasures() const { return measures_.Size(); }
    // A frame is being drawn: what it renders or measures counts as used in it, and what was not
    // used during the last kKeepFrames goes. The runs of the last frame stay, so its pieces may
    // still point at them.
    void StartFrame() {
        runs_.Tick();
        runs_.DropUnusedFor(kKeepFrames);
        measures_.Tick();
        measures_.DropUnusedFor(kKeepFrames);
    }
    void ClearCaches();

    static int PixelSize(float size);

private:
    struct RunKey {
        std::string text;
        int size;
        uint8_t flags;
        bool operator==(const RunKey&) const = default;
    };
    struct RunKeyHash {
        size_t operator()(const RunKey& k) const;
    };
    TTF_Font* FontFor(const engine::FontStyle& style);
    static uint8_t Flags(const engine::FontStyle& style) {
        return uint8_t((style.bold ? 1 : 0) | (style.italic ? 2 : 0));
    }

    bool ttfStarted_ = false;
    std::vector<uint8_t> regular_, bold_;  // stay alive while fonts made from them are open
    std::map<std::pair<int, uint8_t>, TTF_Font*> fonts_;
    LruCache<RunKey, float, RunKeyHash> measures_{kMeasureCacheEntries};
    LruCache<RunKey, RunBitmap, RunKeyHash> runs_{kRunCacheBytes};
    RunKey lookup_{{}, 0, 0};
    uint64_t runSerial_ = 0;
};

}  // namespace kolvar::render
