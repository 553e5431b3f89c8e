/*
 * Checks EaseValue against fixed points on the curves, then at both ends of its range and beyond
 * them.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace kolvar::tween {
namespace {

struct Sample {
    Ease ease;
    float t;
    double expected;
};

TEST(Ease, SamplesMatchTheCurves) {
    // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The Back and Elastic rows leave the range from
    // 0 to 1, so a result between the ends must not be clamped.
    const Sample samples[] = {
        {Ease::Linear, 0.3f, 0.3},           {Ease::OutQuad, 0.5f, 0.75},
        {Ease::OutQuad, 0.25f, 0.4375},      {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},     {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutQuart, 0.25f, 0.03125},  {Ease::InOutQuart, 0.75f, 0.96875},
        {Ease::OutQuint, 0.5f, 0.96875},     {Ease::InOutSine, 0.5f, 0.5},
        {Ease::InOutSine, 0.25f, 0.1464466}, {Ease::InExpo, 0.5f, 0.03125},
        {Ease::OutExpo, 0.5f, 0.96875},      {Ease::InOutExpo, 0.5f, 0.5},
        {Ease::InOutExpo, 0.25f, 0.015625},  {Ease::InOutExpo, 0.75f, 0.984375},
        {Ease::InBack, 0.5f, -0.0876975},    {Ease::OutBack, 0.5f, 1.0876975},
        {Ease::OutElastic, 0.1f, 1.25},      {Ease::OutElastic, 0.5f, 1.015625},
    };
    for (const auto& s : samples) {
        EXPECT_NEAR(EaseValue(s.ease, s.t), s.expected, 1e-6)
            << "ease " << static_cast<int>(s.ease) << " t " << s.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    // The loop walks the enum by number, which needs its values to run without gaps from 0 and
    // OutElastic to stay last; a curve added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        const auto ease = static_cast<Ease>(e);
        // The comparison is exact, so a tween using the curve can land on its target without a
        // rounding error.
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << e;
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << e;
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << e;
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace kolvar::tween
