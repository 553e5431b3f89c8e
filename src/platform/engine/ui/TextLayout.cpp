/*
 * Turns text settings into positioned runs and sprites, and caches the results. Layout looks the
 * settings up without their colour; on a miss Compute splits the text into pieces, gathers them
 * into lines, cuts the lines to the height and places them, and Recolour then fills in the run
 * colours. The preferred sizes are ordinary Layout calls with limits lifted, so they share the
 * cache. The list lru_ holds the entries, most recently used first, and index_ points into it, so
 * the two must change together.
 */
#include "platform/engine/ui/TextLayout.h"

#include <algorithm>
#include <set>

#include "platform/base/Log.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::engine {
namespace {

// The smallest unit that moves to the next line as a whole. Breaks and glyphs leave text empty,
// and sprite is set for glyphs alone.
struct Piece {
    enum class Kind { Word, Space, Break, Glyph } kind = Kind::Word;
    std::string text;
    FontStyle style;
    std::optional<Colour> colour;  // the tag's, if any
    float width = 0;
    std::shared_ptr<const Sprite> sprite;
};

// Ascent, descent and height grow to the largest among the pieces added, so mixed font sizes share
// one baseline.
struct Line {
    std::vector<Piece> pieces;
    float width = 0;  // without trailing spaces
    float ascent = 0;
    float descent = 0;
    float height = 0;
};

void HashMix(size_t& h, size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

}  // namespace

size_t TextLayoutEngine::KeyHash::operator()(const Key& k) const {
    const TextSettings& s = k.s;
    size_t h = std::hash<std::string>()(s.text);
    HashMix(h, std::hash<float>()(s.style.size));
    HashMix(h, (s.style.bold ? 1 : 0) | (s.style.italic ? 2 : 0) | (s.richText ? 4 : 0) |
                   (s.upperCase ? 8 : 0));
    // Both overflow enums have two values, so the three settings pack into one number without
    // overlapping.
    HashMix(h, static_cast<size_t>(s.alignment) * 4 + static_cast<size_t>(s.horizontal) * 2 +
                   static_cast<size_t>(s.vertical));
    HashMix(h, std::hash<float>()(s.width));
    HashMix(h, std::hash<float>()(s.height));
    return h;
}

// A capacity of at least 1 keeps the eviction loop in Layout from dropping the entry it is about
// to return.
TextLayoutEngine::TextLayoutEngine(ITextMeasurer* measurer, size_t capacity)
    : measurer_(measurer), capacity_(std::max<size_t>(capacity, 1)) {}

TextLayoutEngine& TextLayoutEngine::Default() {
    static TextLayoutEngine engine(nullptr, kDefaultCapacity);
    return engine;
}

// Cached widths and line breaks came from the old measurer, so they are dropped. The engine stores
// just the pointer, so the measurer must outlive its use here.
void TextLayoutEngine::SetMeasurer(ITextMeasurer* measurer) {
    measurer_ = measurer;
    Clear();
}

ITextMeasurer& TextLayoutEngine::Measurer() {
    return measurer_ ? *measurer_ : fallback_;
}

void TextLayoutEngine::Clear() {
    lru_.clear();
    index_.clear();
}

void TextLayoutEngine::StartFrame() {
    ++frame_;
    // In order of use: only the dropped ones are looked at.
    while (!lru_.empty() && frame_ - lru_.back().usedFrame > kKeepFrames) {
        // The index entry goes first because its key is read from the list entry. A result last
        // used in frame 100 survives frame 700 and goes in frame 701.
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

// Starts from the tag's colour, not the run's last one, so repeated fades do not compound: tag
// alpha 0.8 with element alpha 0.5 gives 0.4 each time.
void TextLayoutEngine::Recolour(TextLayoutResult& result, const Colour& colour) {
    for (TextRun& run : result.runs)
        run.colour = run.tagColour ? run.tagColour->WithAlpha(run.tagColour->a * colour.a) : colour;
    result.resolvedFor = colour;
}

const TextLayoutResult& TextLayoutEngine::Layout(const TextSettings& settings) {
    lookup_.s = settings;
    lookup_.s.colour = Colour::Clear();  // colour is applied after the lookup
    if (auto it = index_.find(lookup_); it != index_.end()) {
        ++hits_;
        // Splicing moves the node without invalidating the iterator held in index_.
        lru_.splice(lru_.begin(), lru_, it->second);
        it->second->usedFrame = frame_;
        TextLayoutResult& cached = it->second->result;
        // Texts that differ only in colour share this entry, so a later call may recolour a result
        // returned earlier; callers should read it before asking again.
        if (!(cached.resolvedFor == settings.colour)) Recolour(cached, settings.colour);
        return cached;
    }
    ++misses_;
    // Copied because lookup_ is overwritten by the next call.
    Key key = lookup_;
    lru_.push_front(Entry{key, Compute(settings), frame_});
    Recolour(lru_.front().result, settings.colour);
    index_.emplace(std::move(key), lru_.begin());
    while (lru_.size() > capacity_) {
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return lru_.front().result;
}

float TextLayoutEngine::PreferredWidth(const TextSettings& settings) {
    TextSettings& s = preferred_;  // reused, so that a cached text allocates nothing
    s = settings;
    s.horizontal = HorizontalOverflow::Overflow;
    s.vertical = VerticalOverflow::Overflow;
    s.width = 0;
    s.height = 0;
    s.alignment = Alignment::UpperLeft;
    return Layout(s).contentWidth;
}

float TextLayoutEngine::PreferredHeight(const TextSettings& settings) {
    // One paragraph that fits its width unwrapped wraps nowhere: its height is that of its
    // unwrapped layout, whatever the width. Layouts asking at a row's old width on the way to its
    // new one then find the text laid out already.
    if (settings.horizontal == HorizontalOverflow::Wrap && settings.width > 0 &&
        settings.text.find('\n') == std::string::npos) {
        const float unwrapped = PreferredWidth(settings);
        // PreferredWidth has just left its unwrapped settings in preferred_, so this finds the
        // layout it made. Nothing may write to preferred_ in between.
        if (unwrapped <= settings.width) return Layout(preferred_).contentHeight;
    }
    TextSettings& s = preferred_;
    s = settings;
    s.vertical = VerticalOverflow::Overflow;
    s.height = 0;
    s.alignment = Alignment::UpperLeft;
    return Layout(s).contentHeight;
}

TextLayoutResult TextLayoutEngine::Compute(const TextSettings& settings) {
    ITextMeasurer& m = Measurer();
    std::vector<RichSpan> spans;
    if (settings.richText) {
        spans = ParseRichText(settings.text);
    } else {
        RichSpan s;
        s.text = settings.text;
        spans.push_back(std::move(s));
    }
    // Capitals come after parsing, so tag names and sprite names are not altered.
    if (settings.upperCase)
        for (RichSpan& span : spans) span.text = TurkishUpper(span.text);

    // Pieces: words, blanks, line breaks and sprite glyphs, each with its style.
    std::vector<Piece> pieces;
    for (const RichSpan& span : spans) {
        FontStyle st = settings.style;
        if (span.size) st.size = *span.size;
        // A tag can add bold or italic but cannot take away the element's own.
        st.bold = st.bold || span.bold;
        st.italic = st.italic || span.italic;
        std::optional<Colour> col = span.colour;
        if (span.kind == RichSpan::Kind::Sprite) {
            std::shared_ptr<const Sprite> sprite =
                glyphs_ ? glyphs_(span.spriteAsset, span.spriteName)
                        : SpriteStore::Default().Glyph(span.spriteAsset, span.spriteName);
            // An unknown glyph is left out and takes no width. Each name is logged once, and after
            // kMaxReportedGlyphs names further ones pass silently, which bounds the set.
            if (!sprite) {
                std::string id = span.spriteAsset + "-" + span.spriteName;
                if (reportedGlyphs_.size() < kMaxReportedGlyphs &&
                    reportedGlyphs_.insert(id).second)
                    base::Log::Warning("Text: unknown sprite glyph \"", id, "\"");
                continue;
            }
            Piece p;
            p.kind = Piece::Kind::Glyph;
            p.style = st;
            p.colour = col;
            float h = float(sprite->Rect().height);
            // The glyph is as tall as the font size and keeps the sprite's proportions: size 20
            // with a 64 x 32 sprite gives a width of 40.
            p.width = h > 0 ? st.size * float(sprite->Rect().width) / h : st.size;
            p.sprite = std::move(sprite);
            pieces.push_back(std::move(p));
            continue;
        }
        const std::string& t = span.text;
        size_t i = 0;
        while (i < t.size()) {
            Piece p;
            p.style = st;
            p.colour = col;
            if (t[i] == '\n') {
                p.kind = Piece::Kind::Break;
                ++i;
            } else if (t[i] == ' ' || t[i] == '\t' || t[i] == '\r') {
                size_t j = i;
                while (j < t.size() && (t[j] == ' ' || t[j] == '\t' || t[j] == '\r')) ++j;
                p.kind = Piece::Kind::Space;
                // Tabs and carriage returns each become one space, so they are measured and drawn
                // as spaces.
                p.text.assign(j - i, ' ');
                i = j;
            } else {
                size_t j = i;
                while (j < t.size() && t[j] != '\n' && t[j] != ' ' && t[j] != '\t' && t[j] != '\r')
                    ++j;
                p.text = t.substr(i, j - i);
                i = j;
            }
            if (p.kind != Piece::Kind::Break) p.width = m.MeasureRun(p.text, st);
            pieces.push_back(std::move(p));
        }
    }

    // Lines.
    const bool wrap = settings.horizontal == HorizontalOverflow::Wrap && settings.width > 0;
    // Starting with one line gives an empty text a line count of 1 and the height of its base
    // style.
    std::vector<Line> lines(1);
    float x = 0;
    auto close = [&](Line& line) {
        // Trailing spaces would shift centred and right-aligned lines, so they go before the width
        // is summed.
        while (!line.pieces.empty() && line.pieces.back().kind == Piece::Kind::Space)
            line.pieces.pop_back();
        line.width = 0;
        for (const Piece& p : line.pieces) line.width += p.width;
    };
    for (Piece& p : pieces) {
        if (p.kind == Piece::Kind::Break) {
            close(lines.back());
            lines.emplace_back();
            lines.back().pieces.reserve(4);
            // An empty line still takes the height of the style it is in.
            lines.back().ascent = m.Metrics(p.style).ascent;
            lines.back().descent = m.Metrics(p.style).descent;
            lines.back().height = m.Metrics(p.style).lineHeight;
            x = 0;
            continue;
        }
        Line* line = &lines.back();
        bool hasContent = std::any_of(line->pieces.begin(), line->pieces.end(),
                                      [](const Piece& q) { return q.kind != Piece::Kind::Space; });
        // When wrapping, blanks at the start of any line but the first are dropped, even after an
        // explicit break; without wrapping they stay.
        if (p.kind == Piece::Kind::Space && !hasContent && lines.size() > 1 && wrap) continue;
        // A word wider than the rectangle stays on a line of its own, since hasContent is false
        // there and no empty line is left above it. The 0.01 absorbs rounding: at width 100 and x
        // = 70, a word of 30.005 stays and one of 31 moves down.
        if (wrap && p.kind != Piece::Kind::Space && hasContent &&
            x + p.width > settings.width + 0.01f) {
            close(*line);
            lines.emplace_back();
            line = &lines.back();
            x = 0;
        }
        FontMetrics fm = m.Metrics(p.style);
        line->ascent =
            std::max(line->ascent, p.kind == Piece::Kind::Glyph ? p.style.size : fm.ascent);
        line->descent = std::max(line->descent, fm.descent);
        line->height = std::max(line->height, fm.lineHeight);
        x += p.width;
        line->pieces.push_back(std::move(p));
    }
    close(lines.back());
    FontMetrics base = m.Metrics(settings.style);
    for (Line& l : lines)
        if (l.height == 0) {
            l.ascent = base.ascent;
            l.descent = base.descent;
            l.height = base.lineHeight;
        }

    // Vertical fit.
    size_t keep = lines.size();
    if (settings.vertical == VerticalOverflow::Truncate && settings.height > 0) {
        float h = 0;
        keep = 0;
        for (const Line& l : lines) {
            // Only whole lines are kept, and the first stays however low the rectangle is. With
            // lines of 20, a height of 50 keeps two and a height of 10 keeps one.
            if (keep > 0 && h + l.height > settings.height + 0.01f) break;
            h += l.height;
            ++keep;
        }
    }
    TextLayoutResult out;
    out.lineCount = int(keep);
    for (size_t i = 0; i < keep; ++i) {
        out.contentWidth = std::max(out.contentWidth, lines[i].width);
        out.contentHeight += lines[i].height;
    }
    const float ax = AlignmentX(settings.alignment);
    const float ay = AlignmentY(settings.alignment);
    // With height 100 and content 40, ay = 1 puts the top at 100, 0.5 at 70 and 0 at 40.
    float top = settings.height - (settings.height - out.contentHeight) * (1 - ay);
    if (settings.height <= 0) top = out.contentHeight;
    for (size_t i = 0; i < keep; ++i) {
        const Line& l = lines[i];
        float lx = (settings.width - l.width) * ax;
        // Without a width, lines are aligned against the widest one.
        if (settings.width <= 0) lx = (out.contentWidth - l.width) * ax;
        // Spare line height is split evenly above and below: height 24, ascent 16 and descent 4
        // put the baseline 18 under the top.
        float baseline = top - (l.height - l.ascent - l.descent) * 0.5f - l.ascent;
        float px = lx;
        for (const Piece& p : l.pieces) {
            if (p.kind == Piece::Kind::Glyph) {
                out.sprites.push_back({p.sprite, px, baseline - m.Metrics(p.style).descent * 0.5f,
                                       p.width, p.style.size});
            } else if (!out.runs.empty() && out.runs.back().style == p.style &&
                       out.runs.back().tagColour == p.colour &&
                       out.runs.back().baseline == baseline &&
                       std::abs(out.runs.back().x + out.runs.back().width - px) < 0.001f) {
                // Touching pieces of the same look join into one run, so a plain line of several
                // words is one run. A sprite between them leaves a gap and starts a new one.
                out.runs.back().text += p.text;
                out.runs.back().width += p.width;
            } else {
                // The empty colour is a placeholder that Layout replaces through Recolour before
                // returning the result.
                out.runs.push_back({p.text, p.style, Colour{}, p.colour, px, baseline, p.width});
            }
            px += p.width;
        }
        top -= l.height;
    }
    return out;
}

}  // namespace kolvar::engine
