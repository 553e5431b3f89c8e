/*
 * Computes the points of a shake as offsets from its origin. ShakeSegments turns duration and
 * vibrato into a number of segments n, and the two offset functions give the n - 1 points between
 * them, leaving start and end to the caller. Each point swings to roughly the opposite side of the
 * one before.
 */
#include "platform/tween/ShakePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolvar::tween {

int ShakeSegments(double durationSeconds, int vibrato) {
    // A hair over, so 10 × 0.3 counts as 3 whatever its binary rounding.
    const double n =
        std::floor(static_cast<double>(vibrato) * std::max(0.0, durationSeconds) + 1e-9);
    // At least 2 segments, so there is a point in between: vibrato 10 over 0.05 s floors to 0 and
    // becomes 2. Clamping comes before the cast because converting a double beyond int's range is
    // undefined.
    return static_cast<int>(std::clamp(n, 2.0, 100000.0));
}

namespace {
float Fade(bool fadeOut, int i, int n) {
    // With n = 4 the three points keep 0.75, 0.5 and 0.25 of the strength.
    return fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
}
}  // namespace

std::vector<std::array<float, 2>> ShakeOffsets2D(int segments, float strengthX, float strengthY,
                                                 float randomness, bool fadeOut,
                                                 const RandomRange& random) {
    std::vector<std::array<float, 2>> offsets;
    const int n = std::max(2, segments);
    offsets.reserve(static_cast<size_t>(n - 1));
    constexpr double kDegrees = std::numbers::pi / 180.0;
    double direction = random(0.0f, 360.0f);
    // 360 itself is the same direction as 0.
    if (direction >= 360.0) direction = 0.0;
    for (int i = 1; i < n; ++i) {
        // Half a turn plus a random deviation; with randomness 0 the points alternate between two
        // opposite directions.
        if (i > 1) direction += 180.0 + random(-randomness, randomness);
        const float f = Fade(fadeOut, i, n);
        offsets.push_back({static_cast<float>(std::cos(direction * kDegrees)) * strengthX * f,
                           static_cast<float>(std::sin(direction * kDegrees)) * strengthY * f});
    }
    return offsets;
}

std::vector<float> ShakeOffsets1D(int segments, float strength, float randomness, bool fadeOut,
                                  const RandomRange& random) {
    std::vector<float> offsets;
    const int n = std::max(2, segments);
    offsets.reserve(static_cast<size_t>(n - 1));
    float sign = random(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    const float spread = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
    for (int i = 1; i < n; ++i) {
        // Randomness only shrinks a swing: 90 gives a spread of 0.5, so strength 10 without fading
        // lands between 5 and 10.
        const float magnitude = strength * Fade(fadeOut, i, n) * (1.0f - random(0.0f, spread));
        offsets.push_back(sign * magnitude);
        sign = -sign;
    }
    return offsets;
}

}  // namespace kolvar::tween
