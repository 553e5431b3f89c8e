/*
 * Tests shakes in two layers: first the functions that compute the segment count and offsets, then
 * whole shakes played by a manager on a box. An offset is a displacement from the origin at an
 * inner point of the path, and the path returns to the origin at its end. Random numbers come from
 * seeded generators where the test depends on them, so a run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TweenTestSupport.h"
#include "platform/tween/ShakePath.h"

namespace kolvar::tween::testing {
namespace {

// The engine sits behind a shared pointer, so copies of the returned function draw from one
// advancing stream instead of each replaying the same numbers.
RandomRange Seeded(unsigned seed) {
    auto gen = std::make_shared<std::mt19937>(seed);
    return
        [gen](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(*gen); };
}

// Reads and writes the position through the box's handle, with the same strength on both axes.
Tween ShakePosition(TweenManager& m, Box& box, float strength, const ShakeSettings& s) {
    auto h = box.Handle();
    return m.Shake2D(
        h, Property::AnchoredPosition,
        [h] {
            return std::array<float, 2>{h->pos.x, h->pos.y};
        },
        [h](const std::array<float, 2>& v) {
            h->pos = {v[0], v[1]};
        },
        {strength, strength}, s);
}

Tween ShakeRotation(TweenManager& m, Box& box, float strength, const ShakeSettings& s) {
    auto h = box.Handle();
    return m.Shake1D(
        h, Property::Rotation, [h] { return h->angle; }, [h](float v) { h->angle = v; }, strength,
        s);
}

// The count is duration times vibrato with a floor of two: 0.5 * 10 gives 5, but 0.1 * 10 would
// give 1 and is raised to 2. Two segments are the least that can go out and come back.
TEST(Shake, SegmentCountFollowsVibratoAndDuration) {
    struct Case {
        double duration;
        int vibrato;
        int segments;
    };
    const Case cases[] = {{0.5, 10, 5}, {1.0, 10, 10}, {0.3, 10, 3},
                          {0.1, 10, 2}, {1.0, 1, 2},   {3.0, 1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ShakeSegments(c.duration, c.vibrato), c.segments) << c.duration;
}

TEST(Shake, TwoAxisOffsetsTurnByHalfACircleWithinTheRandomnessAndFade) {
    const int n = 10;
    auto offsets = ShakeOffsets2D(n, 100, 40, 90, true, Seeded(7));
    // Ten segments meet at nine inner points; the origin at either end is not in the list.
    ASSERT_EQ(offsets.size(), static_cast<size_t>(n - 1));
    double previous = 0;
    for (int i = 1; i < n; ++i) {
        const auto& o = offsets[static_cast<size_t>(i - 1)];
        // Falls evenly towards the end: 0.9 for the first offset and 0.1 for the ninth.
        const double fade = 1.0 - static_cast<double>(i) / n;
        // Unscaling each axis gives a unit direction times the fade.
        const double ux = o[0] / 100.0, uy = o[1] / 40.0;
        EXPECT_NEAR(std::hypot(ux, uy), fade, 1e-5) << i;
        const double direction = std::atan2(uy, ux) * 180.0 / M_PI;
        if (i > 1) {
            // Measures how far the turn strays from a half circle, folded into -180 to 180. From
            // 20 to -170 degrees the difference is -370, which fmod makes -10. Since fmod leaves a
            // value between -360 and 360, one correction either way is enough.
            double turn = std::fmod(direction - previous - 180.0, 360.0);
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            EXPECT_LE(std::abs(turn), 90.0 + 1e-3) << i;
        }
        previous = direction;
    }
    // No randomness: each offset points exactly the other way.
    auto straight = ShakeOffsets2D(4, 10, 10, 0, false, Seeded(3));
    for (size_t i = 1; i < straight.size(); ++i) {
        EXPECT_NEAR(straight[i][0], -straight[i - 1][0], 1e-4);
        EXPECT_NEAR(straight[i][1], -straight[i - 1][1], 1e-4);
    }
}

// The sign flips at each offset, and randomness only shrinks the size, by up to 90/180 of it. With
// n = 8 the first offset has a full size of 30 * 7/8 = 26.25, so it lies between 13.125 and 26.25.
TEST(Shake, OneAxisOffsetsAlternateAndShrinkWithinTheRandomness) {
    const int n = 8;
    auto offsets = ShakeOffsets1D(n, 30, 90, true, Seeded(11));
    ASSERT_EQ(offsets.size(), static_cast<size_t>(n - 1));
    for (int i = 1; i < n; ++i) {
        const float v = offsets[static_cast<size_t>(i - 1)];
        const float full = 30.0f * (1.0f - static_cast<float>(i) / n);
        EXPECT_LE(std::abs(v), full + 1e-4f) << i;
        EXPECT_GE(std::abs(v), full * 0.5f - 1e-4f) << i;  // 1 - 90/180
        if (i > 1) {
            EXPECT_LT(v * offsets[static_cast<size_t>(i - 2)], 0.0f) << i;
        }
    }
}

TEST(Shake, EndsAtItsOriginNeverExceedsItsStrengthAndASeedReproducesIt) {
    auto run = [](unsigned seed, std::vector<Vec2>* path) {
        TweenManager m;
        m.SetRandom(Seeded(seed));
        Frames frames(m);
        Box box;
        box.pos = {300, -20};
        Journal j;
        int updates = 0;
        ShakePosition(m, box, 100, {.duration = 0.5, .vibrato = 10, .randomness = 90})
            .OnUpdate([&] { ++updates; })
            .OnComplete(j.Note("done"));
        // The shake takes 30 frames of 1/60 s; the ten extra ones show that nothing is updated
        // after the end.
        for (int i = 0; i < 40; ++i) {
            frames.Step();
            path->push_back(box.pos);
            EXPECT_LE(std::abs(box.pos.x - 300), 100.0f + 1e-3f);
            EXPECT_LE(std::abs(box.pos.y + 20), 100.0f + 1e-3f);
        }
        EXPECT_EQ(box.pos.x, 300);
        EXPECT_EQ(box.pos.y, -20);
        EXPECT_EQ(updates, 30);
        EXPECT_EQ(j.Count("done"), 1);
    };
    std::vector<Vec2> first, again, other;
    run(5, &first);
    run(5, &again);
    run(6, &other);
    bool moved = false, same = true, differs = false;
    for (size_t i = 0; i < first.size(); ++i) {
        moved |= first[i].x != 300;
        // Exact comparison is intended: equal seeds must give equal floats on every frame, while
        // another seed need differ on one frame only.
        same &= first[i].x == again[i].x && first[i].y == again[i].y;
        differs |= first[i].x != other[i].x;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
}

// At 3.3 s the fourth loop is under way and the box is off its origin. An endless shake has no
// last loop, so Kill(true) finishes the current one, which ends at the origin of 12.
TEST(Shake, KillWithCompleteOnAnEndlessRotationShakeReturnsToTheOrigin) {
    TweenManager m;
    Frames frames(m);
    Box box;
    box.angle = 12;
    Journal j;
    auto shake = ShakeRotation(m, box, 30, {.duration = 1.0, .vibrato = 1, .randomness = 90})
                     .SetLoops(kInfiniteLoops)
                     .OnComplete(j.Note("done"));
    frames.RunSeconds(3.3);
    EXPECT_NE(box.angle, 12);
    EXPECT_LE(std::abs(box.angle - 12), 30.0f);
    shake.Kill(true);
    EXPECT_EQ(box.angle, 12);
    EXPECT_EQ(j.Count("done"), 1);
}

TEST(Shake, CompletingTheRunningShakeBeforeANewOneKeepsTheOrigin) {
    TweenManager m;
    Frames frames(m);
    Box box;
    box.pos = {50, 50};
    ShakePosition(m, box, 40, {.duration = 1.0});
    frames.RunSeconds(0.3);
    // The card board's way: complete what runs on the container, then start anew.
    EXPECT_EQ(m.CompleteTweensOf(box.Handle()), 1);
    EXPECT_EQ(box.pos.x, 50);
    ShakePosition(m, box, 40, {.duration = 1.0});
    frames.RunSeconds(2);
    EXPECT_EQ(box.pos.x, 50);
    EXPECT_EQ(box.pos.y, 50);
}

TEST(Shake, SnappingKeepsWholeNumbers) {
    TweenManager m;
    Frames frames(m);
    Box box;
    ShakePosition(m, box, 100, {.duration = 0.5, .snapping = true});
    // Thirty frames cover the whole 0.5 s, so the points in between are checked as well as the
    // end.
    for (int i = 0; i < 30; ++i) {
        frames.Step();
        EXPECT_EQ(box.pos.x, std::round(box.pos.x));
        EXPECT_EQ(box.pos.y, std::round(box.pos.y));
    }
}

}  // namespace
}  // namespace kolvar::tween::testing
