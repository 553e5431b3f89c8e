#pragma once
// Font metrics for text layout, implemented by the renderer over the project's fonts (headless
// too). The engine lays text out itself (rich-text runs, wrapping, alignment) from these answers,
// so the renderer only draws the runs it is given. Sizes are in pixels (font size as set on the
// text element).

#include <string_view>

namespace kolvar::engine {

struct FontStyle {
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontStyle&) const = default;
};

struct FontMetrics {
    float ascent = 0.0f;      // above the baseline, positive
    float descent = 0.0f;     // below the baseline, positive
    float lineHeight = 0.0f;  // baseline to baseline
};

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual FontMetrics Metrics(const FontStyle& style) = 0;
    // Advance width of a run of UTF-8 text on one line (kerning inside the run included).
    virtual float MeasureRun(std::string_view utf8, const FontStyle& style) = 0;
};

// A measurer without fonts: every code point advances 0.5 x size (bold 0.55 x), line height
// 1.2 x size. Used by tests and when no renderer is attached.
class FixedTextMeasurer final : public ITextMeasurer {
public:
    FontMetrics Metrics(const FontStyle& style) override {
        return {style.size * 0.9f, style.size * 0.3f, style.size * 1.2f};
    }
    float MeasureRun(std::string_view utf8, const FontStyle& style) override {
        float n = 0;
        for (unsigned char c : utf8)
            if ((c & 0xC0) != 0x80) n += 1;
        ++calls;
        return n * style.size * (style.bold ? 0.55f : 0.5f);
    }
    int calls = 0;  // how often a run was measured (tests of the layout cache read it)
};

}  // namespace kolvar::engine
