/*
 * Moves one or two channels along a path of offsets around the value read at the start. Begin
 * reads that origin and builds the offsets; Render turns the time in the loop into a place between
 * two neighbouring path points and hands origin plus offset to the setter. The segment count is
 * fixed at construction and used by both steps, so the stored offsets and the lookup agree on the
 * path's length.
 */
#include "platform/tween/detail/ShakeCore.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenManager.h"

namespace kolvar::tween::detail {

ShakeCore::ShakeCore(TweenManager& manager, Owner animated, Property claims, int channels,
                     Getter getter, Setter setter, std::array<float, 2> strength,
                     const ShakeSettings& settings)
    : TweenCore(manager, std::move(animated), claims, ToMicros(settings.duration)),
      channels_(channels),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      strength_(strength),
      settings_(settings),
      segments_(ShakeSegments(settings.duration, settings.vibrato)) {
    SetSnapping(settings.snapping);
    // Time runs evenly through the segments; the path itself is the shake's shape.
    SetEase(Ease::Linear);
}

void ShakeCore::Begin() {
    if (getter_) origin_ = getter_();
    const RandomRange random = [this](float lo, float hi) { return manager_.RandomValue(lo, hi); };
    offsets_.clear();
    if (channels_ == 1) {
        for (float v : ShakeOffsets1D(segments_, strength_[0], settings_.randomness,
                                      settings_.fadeOut, random))
            offsets_.push_back({v, 0.0f});
    } else {
        offsets_ = ShakeOffsets2D(segments_, strength_[0], strength_[1], settings_.randomness,
                                  settings_.fadeOut, random);
    }
}

std::array<float, 2> ShakeCore::OffsetAt(int point) const {
    // Both ends of the path are the origin. Inner points 1 to n-1 sit at index 0 to n-2, so
    // offsets_ needs n-1 entries.
    if (point <= 0 || point >= segments_) return {0.0f, 0.0f};
    return offsets_[static_cast<size_t>(point - 1)];
}

bool ShakeCore::Render(Micros loop, Micros local) {
    const double p = std::clamp<double>(Progress(loop, local), 0.0, 1.0);
    // With 10 segments and p = 0.37, s is 3.7: the value lies 0.7 of the way from point 3 to point
    // 4.
    const double s = p * segments_;
    const int i = std::min(static_cast<int>(s), segments_);
    const float frac = static_cast<float>(s - i);
    const auto a = OffsetAt(i);
    const auto b = OffsetAt(i + 1);
    Channels4 value = origin_;
    for (int c = 0; c < channels_; ++c) {
        // Point n is the origin itself, not origin + 0 after rounding.
        if (i >= segments_) break;
        float v = origin_[c] + a[c] + (b[c] - a[c]) * frac;
        if (Snapping()) v = std::round(v);
        value[c] = v;
    }
    // Channels from channels_ upwards go out at their origin.
    if (setter_) setter_(value);
    return !Ended();
}

}  // namespace kolvar::tween::detail
