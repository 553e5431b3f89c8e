#pragma once
// The points a shake passes through. A shake of n equal segments runs from its origin through the
// offsets of points 1..n-1 and back to the origin at point n, moving linearly in between.

#include <array>
#include <functional>
#include <vector>

namespace kolvar::tween {

// Uniform in [lo, hi], both ends included.
using RandomRange = std::function<float(float lo, float hi)>;

struct ShakeSettings {
    double duration = 0.5;
    int vibrato = 10;
    float randomness = 90.0f;  // degrees
    bool snapping = false;
    bool fadeOut = true;
};

// n = max(2, floor(vibrato × duration)).
int ShakeSegments(double durationSeconds, int vibrato);

// Offsets of points 1..n-1. The first direction is random in [0°, 360°); each next one turns by
// 180° ± randomness; each axis is scaled by its own strength; with fade-out, |offset i| shrinks
// as strength × (1 − i/n).
std::vector<std::array<float, 2>> ShakeOffsets2D(int segments, float strengthX, float strengthY,
                                                 float randomness, bool fadeOut,
                                                 const RandomRange& random);

// One axis: the sign alternates from a random start, and the magnitude is scaled by
// 1 − uniform[0, randomness/180].
std::vector<float> ShakeOffsets1D(int segments, float strength, float randomness, bool fadeOut,
                                  const RandomRange& random);

}  // namespace kolvar::tween
