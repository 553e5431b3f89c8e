/*
 * Checks text measuring and rendering against the test fonts. The assertions use ratios, bounds
 * and comparisons instead of exact glyph sizes, so they describe behaviour and not one particular
 * face. The fixture loads a new library for each test, which lets the cache counters be checked
 * from a known start. The last test covers a library without usable fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/ui/ResourceLocator.h"
#include "platform/render/FontLibrary.h"

namespace kolvar::render {
namespace {

using engine::FontStyle;

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running without fonts, where the
        // fallback widths would give misleading failures.
        ASSERT_TRUE(fonts.Load(engine::ResourceLocator(KOLVAR_TEST_RESOURCES)));
    }
    FontLibrary fonts;
};

TEST_F(FontLibraryTest, MetricsAndWidthsFollowSizeAndWeight) {
    const auto m14 = fonts.Metrics({14});
    const auto m28 = fonts.Metrics({28});
    EXPECT_GT(m14.ascent, 8);
    EXPECT_GT(m14.descent, 1);
    EXPECT_GE(m14.lineHeight, m14.ascent + m14.descent);
    // Doubling the size should about double the line height; the margin leaves room for rounding
    // to whole pixels.
    EXPECT_NEAR(m28.lineHeight / m14.lineHeight, 2.0, 0.2);
    const float w14 = fonts.MeasureRun("Merhaba dünya", {14});
    EXPECT_NEAR(fonts.MeasureRun("Merhaba dünya", {28}) / w14, 2.0, 0.15);
    EXPECT_GT(fonts.MeasureRun("Merhaba dünya", {14, true}), w14);
    EXPECT_GT(fonts.MeasureRun("WWW", {14}), fonts.MeasureRun("iii", {14}));  // a proportional face
    EXPECT_EQ(fonts.MeasureRun("", {14}), 0);
    // Turkish letters are in the face: no replacement boxes of a fixed width.
    EXPECT_LT(fonts.MeasureRun("ı", {20}), fonts.MeasureRun("ğ", {20}));
}

TEST_F(FontLibraryTest, RepeatedRunsComeFromTheCache) {
    const size_t misses = fonts.MeasureMisses();
    const float a = fonts.MeasureRun("Oyna", {20});
    const float b = fonts.MeasureRun("Oyna", {20});
    // Sizes are rounded before lookup, so 20.3 falls on the entry for 20 and counts as the second
    // hit.
    const float c = fonts.MeasureRun("Oyna", {20.3f});  // the same whole-pixel size
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(fonts.MeasureMisses(), misses + 1);
    EXPECT_EQ(fonts.MeasureHits(), 2u);
    fonts.MeasureRun("Oyna", {20, true});  // another key
    EXPECT_EQ(fonts.MeasureMisses(), misses + 2);

    const RunBitmap* r1 = fonts.Render("Oyna", {20});
    // The same pointer must come back, which shows that the bitmap was reused and not drawn again.
    const RunBitmap* r2 = fonts.Render("Oyna", {20});
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(fonts.RenderHits(), 1u);
}

TEST_F(FontLibraryTest, RenderedRunsHaveInkWhereTheGlyphsAre) {
    const RunBitmap* run = fonts.Render("l", {40});
    ASSERT_TRUE(run);
    EXPECT_GT(run->ascent, 20);
    EXPECT_EQ(run->coverage.size(), size_t(run->width) * run->height);
    // Ink above the baseline, none well below it (an "l" has no descender).
    int above = 0, below = 0;
    for (int y = 0; y < run->height; ++y)
        for (int x = 0; x < run->width; ++x) {
            // Coverage is one byte per pixel, stored row by row from the top, so row y starts at y
            // times width.
            const uint8_t c = run->coverage[size_t(y) * run->width + x];
            // Counts pixels more than half covered, which ignores the faint edges of smoothing.
            // Rows before the ascent lie above the baseline.
            if (c > 128) (y < run->ascent ? above : below) += 1;
        }
    EXPECT_GT(above, 40);
    EXPECT_EQ(below, 0);
    const RunBitmap* wide = fonts.Render("llll", {40});
    ASSERT_TRUE(wide);
    // Four letters must take more than three times the width of one; exactly four is not required,
    // as the margins need not repeat.
    EXPECT_GT(wide->width, run->width * 3);
    EXPECT_EQ(fonts.Render("", {40}), nullptr);
}

TEST(FontLibrary, MissingOrBrokenFontsFailToLoad) {
    FontLibrary fonts;
    EXPECT_FALSE(fonts.Load(engine::ResourceLocator("/nonexistent-kolvar-resources")));
    // Four arbitrary bytes are no font, so both faces are rejected and the library stays unloaded.
    EXPECT_FALSE(fonts.LoadFaces({1, 2, 3, 4}, {5, 6, 7, 8}));
    EXPECT_FALSE(fonts.Loaded());
    // Without fonts, measuring still answers (the fixed fallback) and rendering gives nothing.
    EXPECT_GT(fonts.MeasureRun("abc", {10}), 0);
    EXPECT_EQ(fonts.Render("abc", {10}), nullptr);
}

}  // namespace
}  // namespace kolvar::render
