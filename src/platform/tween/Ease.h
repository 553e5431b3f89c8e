#pragma once
// Easing curves over t in [0, 1]; every curve gives exactly 0 at 0 and exactly 1 at 1.

namespace kolvar::tween {

enum class Ease {
    Linear,
    OutQuad,  // the default
    InOutQuad,
    OutCubic,
    InOutQuart,
    OutQuint,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    OutElastic,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);

}  // namespace kolvar::tween
