/*
 * Maps a progress t to an eased value. EaseValue settles both ends itself and passes only values
 * strictly between 0 and 1 to Eval, which computes in double before the result is narrowed to
 * float. InBack, OutBack and OutElastic leave the 0 to 1 range on the way, so callers must accept
 * such values.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace kolvar::tween {

namespace {

constexpr double kC1 = 1.70158;
constexpr double kC3 = kC1 + 1.0;
constexpr double kPi = std::numbers::pi;

double Eval(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(2.0 - 2.0 * t, 2.0) / 2.0;
        case Ease::OutCubic:
            return 1.0 - std::pow(1.0 - t, 3.0);
        case Ease::InOutQuart:
            return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - std::pow(2.0 - 2.0 * t, 4.0) / 2.0;
        case Ease::OutQuint:
            return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutSine:
            return (1.0 - std::cos(kPi * t)) / 2.0;
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0.
            return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case Ease::OutExpo:
            return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            if (t == 0.0 || t == 1.0) return t;
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                           : (2.0 - std::pow(2.0, 10.0 - 20.0 * t)) / 2.0;
        case Ease::InBack:
            // Dips below 0 first: t = 0.5 gives about -0.088.
            return kC3 * t * t * t - kC1 * t * t;
        case Ease::OutBack:
            return 1.0 + kC3 * std::pow(t - 1.0, 3.0) + kC1 * std::pow(t - 1.0, 2.0);
        case Ease::OutElastic:
            if (t == 0.0 || t == 1.0) return t;
            return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * (2.0 * kPi / 3.0)) + 1.0;
    }
    // Reached only by a value that is none of the enumerators, which is eased linearly.
    return t;
}

}  // namespace

// A NaN t fails the first comparison and so gives 0.
float EaseValue(Ease ease, float t) {
    // The ends are exact whatever rounding the formula has, so a tween lands on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(Eval(ease, static_cast<double>(t)));
}

}  // namespace kolvar::tween
