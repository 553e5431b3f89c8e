#pragma once
// The nine alignment positions of texts and of children in layout groups.

namespace kolvar::engine {

enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float AlignmentX(Alignment a) {
    return (static_cast<int>(a) % 3) * 0.5f;
}
// 0 bottom, 0.5 middle, 1 top.
constexpr float AlignmentY(Alignment a) {
    return 1.0f - (static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace kolvar::engine
