/*
 * Checks the share of the screen that a keyboard covers, first as a plain calculation and then as
 * read from sources, one of which has a ratio the test can set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/standins/KeyboardHeight.h"

namespace kolvar::standins {
namespace {

TEST(KeyboardHeight, RatioOfTheCoveredScreenIsClampedAndZeroWithoutAScreen) {
    struct Case {
        int screen;
        int visible;
        float ratio;
    };
    // (1000 - 600) / 1000 = 0.4. A visible height of 1200 would give -0.2 and becomes 0, -50 would
    // give 1.05 and becomes 1, and a screen of zero or less gives 0 without a division.
    const Case cases[] = {{1000, 600, 0.4f}, {1000, 1000, 0.0f}, {1000, 1200, 0.0f},
                          {1000, -50, 1.0f}, {0, 100, 0.0f},     {-5, 100, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KeyboardHeightRatio(c.screen, c.visible), c.ratio) << c.screen;
    EXPECT_EQ(DesktopKeyboardHeightSource().GetKeyboardHeightRatio(), 0.0f);

    TestKeyboardHeightSource source;
    source.ratio = 0.35f;
    EXPECT_FLOAT_EQ(source.GetKeyboardHeightRatio(), 0.35f);
    source.ratio = 3.0f;
    EXPECT_FLOAT_EQ(source.GetKeyboardHeightRatio(), 1.0f);
    // NaN compares false with everything, so a clamp made of comparisons alone could let it
    // through; it has to read as 0.
    source.ratio = std::nanf("");
    EXPECT_FLOAT_EQ(source.GetKeyboardHeightRatio(), 0.0f);
    EXPECT_EQ(source.reads, 3);
}

}  // namespace
}  // namespace kolvar::standins
