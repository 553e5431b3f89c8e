#pragma once
// Lays a text out in its rectangle: rich-text spans, word wrapping, alignment, sprite glyphs.
// The renderer draws the result as it stands. Coordinates are the rectangle's local pixels with
// the origin at its bottom-left, y upwards; runs are placed by their left edge and baseline.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/ui/Alignment.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/ITextMeasurer.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::engine {

enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

struct TextSettings {
    std::string text;
    bool richText = true;
    bool upperCase = false;  // Turkish capitals, tags untouched
    FontStyle style;         // the element's font size, bold and italic
    Colour colour = Colour::Black();
    Alignment alignment = Alignment::UpperLeft;
    HorizontalOverflow horizontal = HorizontalOverflow::Wrap;
    VerticalOverflow vertical = VerticalOverflow::Truncate;
    float width = 0;  // the rectangle
    float height = 0;
    bool operator==(const TextSettings&) const = default;
};

struct TextRun {
    std::string text;
    FontStyle style;
    Colour colour;  // final: the tag's colour (alpha times the element's), else the element's
    std::optional<Colour> tagColour;
    float x = 0;
    float baseline = 0;
    float width = 0;
};

struct TextSpriteGlyph {
    std::shared_ptr<const Sprite> sprite;
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextLayoutResult {
    std::vector<TextRun> runs;
    std::vector<TextSpriteGlyph> sprites;
    int lineCount = 0;
    float contentWidth = 0;   // widest line
    float contentHeight = 0;  // all lines
    Colour resolvedFor;       // the element colour the run colours were worked out for
};

using GlyphResolver =
    std::function<std::shared_ptr<const Sprite>(std::string_view set, std::string_view glyph)>;

// Lays texts out and keeps the last results, keyed by their settings but the colour, so an
// unchanged text costs a lookup per frame and a colour change (a fade) only recolours the runs.
// At most `capacity` results are kept, least recently used first out; where frames are drawn, the
// results not asked for during the last kKeepFrames frames go too, so that texts that keep
// changing (chip counts, each game's result) leave only what the screens show lately.
class TextLayoutEngine {
public:
    static constexpr uint64_t kKeepFrames = 600;  // 10 s at 60 Hz

    explicit TextLayoutEngine(ITextMeasurer* measurer = nullptr, size_t capacity = 512);

    // Room for the layouts of a long chat list (each text is kept laid out in its rectangle and
    // for its preferred width and height) besides the screen around it, so that scrolling back
    // over rows already seen lays nothing out again.
    static constexpr size_t kDefaultCapacity = 4096;
    // The engine the text elements use; its measurer is the renderer's once one is attached.
    static TextLayoutEngine& Default();

    void SetMeasurer(ITextMeasurer* measurer);
    ITextMeasurer& Measurer();
    void SetGlyphResolver(GlyphResolver resolver) { glyphs_ = std::move(resolver); }

    const TextLayoutResult& Layout(const TextSettings& settings);
    // Width without wrapping, and height when wrapped at settings.width (or unwrapped).
    float PreferredWidth(const TextSettings& settings);
    float PreferredHeight(const TextSettings& settings);

    size_t Hits() const { return hits_; }
    size_t Misses() const { return misses_; }
    size_t Size() const { return lru_.size(); }
    void Clear();
    // A frame is being drawn (the renderer tells): the results not asked for during the last
    // kKeepFrames frames go. Results are only dropped here, between frames, never under a caller.
    void StartFrame();

private:
    struct Key {
        TextSettings s;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    TextLayoutResult Compute(const TextSettings& settings);
    static void Recolour(TextLayoutResult& result, const Colour& colour);

    ITextMeasurer* measurer_;
    FixedTextMeasurer fallback_;
    GlyphResolver glyphs_;
    struct Entry {
        Key key;
        TextLayoutResult result;
        uint64_t usedFrame;
    };
    size_t capacity_;
    std::list<Entry> lru_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    size_t hits_ = 0, misses_ = 0;
    uint64_t frame_ = 0;
    Key lookup_;  // reused by every lookup, so that a hit allocates nothing
    TextSettings preferred_;
    // Unknown sprite glyphs already reported; bounded, since texts may come from other players.
    static constexpr size_t kMaxReportedGlyphs = 64;
    std::set<std::string> reportedGlyphs_;
};

}  // namespace kolvar::engine
