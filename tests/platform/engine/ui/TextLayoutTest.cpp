/*
 * Checks text layout with a measurer of fixed character sizes, so that line counts, run positions
 * and baselines can be worked out by hand. Settings builds the input, an engine over a fresh
 * measurer turns it into runs and sprites, and the tests compare those with plain arithmetic. The
 * measurer counts its calls and the engine its hits and misses, which is how the caching test
 * tells a reused result from a new one. Each result is read before the engine is asked for the
 * next.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/TextLayout.h"

namespace kolvar::engine {
namespace {

// FixedTextMeasurer: size 10 gives 5 px a character and 12 px lines.
TextSettings Settings(std::string text, float w, float h, Alignment a = Alignment::UpperLeft) {
    // What is not set here keeps its default. Tests that need overflow, a colour, capitals or
    // plain text change the returned copy.
    TextSettings s;
    s.text = std::move(text);
    s.style.size = 10;
    s.width = w;
    s.height = h;
    s.alignment = a;
    return s;
}

TEST(TextLayoutTest, WrapsAtWordsAndAligns) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m);
    struct Case {
        const char* text;
        float width;
        Alignment align;
        int lines;
        float firstX;  // left edge of the first run
    } cases[] = {
        {"aaaa bbbb", 100, Alignment::UpperLeft, 1, 0},
        {"aaaa bbbb", 30, Alignment::UpperLeft, 2, 0},
        {"aaaa bbbb", 30, Alignment::UpperRight, 2, 10},  // 20 px words in 30 px
        {"aaaa bbbb", 30, Alignment::MiddleCenter, 2, 5},
        {"aaaa\nbb", 100, Alignment::UpperLeft, 2, 0},
        {"aaaaaaaaaa", 20, Alignment::UpperLeft, 1, 0},  // one long word overflows, never splits
    };
    // Nine characters take 45 px: they fit in 100, but at 30 they wrap into two words of 20 px.
    // The 10 px left over go before a right-aligned run and are halved for a centred one.
    for (const Case& c : cases) {
        const auto& r = eng.Layout(Settings(c.text, c.width, 200, c.align));
        EXPECT_EQ(r.lineCount, c.lines) << c.text << " at " << c.width;
        ASSERT_FALSE(r.runs.empty());
        EXPECT_FLOAT_EQ(r.runs[0].x, c.firstX) << c.text;
    }
    // Vertical placement: the top line's baseline sits one ascent below the top.
    const auto& top = eng.Layout(Settings("x", 100, 100, Alignment::UpperLeft));
    // y grows upwards from the bottom of the box. The spare line space is 12 - 9 - 3 = 0, so the
    // baseline is at 91.
    EXPECT_FLOAT_EQ(top.runs[0].baseline, 100 - 9 - (12 - 9 - 3) * 0.5f);
    const auto& low = eng.Layout(Settings("x", 100, 100, Alignment::LowerLeft));
    // The line stands on the bottom edge, so its baseline is the 3 px descent above 0.
    EXPECT_FLOAT_EQ(low.runs[0].baseline, 12 - 9);
}

TEST(TextLayoutTest, TruncatesLinesThatDoNotFitAndKeepsTheFirst) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m);
    // Two lines take 24 of the 25 px; a third would need 36.
    EXPECT_EQ(eng.Layout(Settings("a\nb\nc", 100, 25)).lineCount, 2);
    // Not even one 12 px line fits in 5 px, yet the first is kept so that the text does not
    // vanish.
    EXPECT_EQ(eng.Layout(Settings("a\nb\nc", 100, 5)).lineCount, 1);
    auto s = Settings("a\nb\nc", 100, 5);
    s.vertical = VerticalOverflow::Overflow;
    EXPECT_EQ(eng.Layout(s).lineCount, 3);
}

TEST(TextLayoutTest, PreferredSizesAndRichStyles) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m);
    auto s = Settings("aa <size=20>bb</size>", 30, 0);
    // At size 10 "aa" is 10 px and the space 5; at size 20 "bb" is 2 x 10 px.
    EXPECT_FLOAT_EQ(eng.PreferredWidth(s), 10 + 5 + 20);  // unwrapped
    EXPECT_FLOAT_EQ(eng.PreferredHeight(s), 12 + 24);     // wrapped at 30: two lines
    auto colour = Settings("<color=#ff000080>r</color>g", 100, 50);
    colour.colour = Colour{0, 0, 1, 0.5f};
    const auto& r = eng.Layout(colour);
    ASSERT_EQ(r.runs.size(), 2u);
    EXPECT_FLOAT_EQ(r.runs[0].colour.r, 1);
    // The tag's alpha 0x80 is multiplied by the text's own 0.5, so a fade also reaches coloured
    // runs.
    EXPECT_FLOAT_EQ(r.runs[0].colour.a, 128 / 255.0f * 0.5f);
    // After the closing tag the run goes back to the base colour.
    EXPECT_EQ(r.runs[1].colour, (Colour{0, 0, 1, 0.5f}));
    auto plain = Settings("<b>x</b>", 100, 50);
    plain.richText = false;
    EXPECT_EQ(eng.Layout(plain).runs.at(0).text, "<b>x</b>");
}

TEST(TextLayoutTest, SpriteGlyphsArePlacedAtTheCurrentSizeAndUnknownOnesSkipped) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m);
    auto glyph = Sprite::Whole("Glyph-tq", Texture::Filled(20, 10, 0xffffffff));
    eng.SetGlyphResolver(
        [&](std::string_view set, std::string_view name) -> std::shared_ptr<const Sprite> {
            return set == "EmojiTarvelin" && name == "tq" ? glyph : nullptr;
        });
    base::LogCapture log;
    const auto& r =
        eng.Layout(Settings("a<size=20><sprite=\"EmojiTarvelin\" name=\"tq\"></size>b"
                            "<sprite=\"EmojiTarvelin\" name=\"zz\">",
                            200, 50));
    ASSERT_EQ(r.sprites.size(), 1u);
    EXPECT_EQ(r.sprites[0].sprite, glyph);
    EXPECT_FLOAT_EQ(r.sprites[0].x, 5);
    EXPECT_FLOAT_EQ(r.sprites[0].height, 20);
    EXPECT_FLOAT_EQ(r.sprites[0].width, 40);  // keeps the picture's aspect
    // The "b" follows 5 px of "a" and the 40 px picture; the unknown sprite adds no run after it.
    EXPECT_FLOAT_EQ(r.runs.back().x, 45);
    EXPECT_TRUE(log.Contains(base::LogLevel::Warning, "EmojiTarvelin-zz"));
}

TEST(TextLayoutTest, UnchangedTextIsServedFromTheCache) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m, 2);
    auto s = Settings("hello world", 100, 50);
    eng.Layout(s);
    int measured = m.calls;
    for (int i = 0; i < 5; ++i) eng.Layout(s);
    EXPECT_EQ(m.calls, measured);
    EXPECT_EQ(eng.Hits(), 5u);
    eng.Layout(Settings("b", 100, 50));
    eng.Layout(Settings("c", 100, 50));  // capacity 2: the first drops out
    // Misses so far: the first text, "b", "c", and the first text again after it was dropped.
    eng.Layout(s);
    EXPECT_EQ(eng.Misses(), 4u);
    // A fade changes only the colour: served from the cache, recoloured.
    auto faded = s;
    faded.colour = Colour{0, 0, 0, 0.25f};
    int before = m.calls;
    EXPECT_FLOAT_EQ(eng.Layout(faded).runs.at(0).colour.a, 0.25f);
    // Recolouring for the fade must not stick to the cached entry: the unfaded settings still give
    // full alpha.
    EXPECT_FLOAT_EQ(eng.Layout(s).runs.at(0).colour.a, 1.0f);
    EXPECT_EQ(m.calls, before);
    EXPECT_EQ(eng.Misses(), 4u);
}

TEST(TextLayoutTest, CapitalsAreTurkishAndLeaveTagsAlone) {
    FixedTextMeasurer m;
    TextLayoutEngine eng(&m);
    auto s = Settings("<color=#ff0000>istanbul</color> ılık", 500, 50);
    s.upperCase = true;
    const auto& r = eng.Layout(s);
    ASSERT_EQ(r.runs.size(), 2u);
    // Dotted i becomes İ and dotless ı becomes I. The red colour below shows that the tag was
    // still understood.
    EXPECT_EQ(r.runs[0].text, "İSTANBUL");
    EXPECT_FLOAT_EQ(r.runs[0].colour.r, 1);
    EXPECT_EQ(r.runs[1].text, " ILIK");
}

}  // namespace
}  // namespace kolvar::engine
