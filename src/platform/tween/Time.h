#pragma once
// Tween time is kept in integer microseconds so that loops and repeats never drift.

#include <cmath>
#include <cstdint>

namespace kolvar::tween {

using Micros = std::int64_t;

inline constexpr Micros kMicrosPerSecond = 1'000'000;
// About eleven days: far beyond any tween, and far from overflow when multiplied by loop counts.
inline constexpr Micros kMaxMicros = Micros{1} << 40;
// Longest whole timeline (delay and all loops, or a sequence): about 35 years.
inline constexpr Micros kMaxSpan = kMaxMicros << 10;

// a × b for non-negative values, held at kMaxSpan instead of overflowing.
inline constexpr Micros SpanTimes(Micros a, Micros b) {
    if (a <= 0 || b <= 0) return 0;
    return a > kMaxSpan / b ? kMaxSpan : (a * b > kMaxSpan ? kMaxSpan : a * b);
}
inline constexpr Micros SpanPlus(Micros a, Micros b) {
    return a + b > kMaxSpan ? kMaxSpan : a + b;
}

// Negative and NaN durations become 0.
inline Micros ToMicros(double seconds) {
    if (!(seconds > 0.0)) return 0;
    const double us = seconds * static_cast<double>(kMicrosPerSecond);
    if (us >= static_cast<double>(kMaxMicros)) return kMaxMicros;
    return static_cast<Micros>(std::llround(us));
}

inline constexpr double ToSeconds(Micros us) {
    return static_cast<double>(us) / kMicrosPerSecond;
}

}  // namespace kolvar::tween
