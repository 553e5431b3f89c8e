/*
 * Moves up to four float channels from a start to an end. Begin fixes the start, taken from
 * SetFrom or the getter, and Render computes the values afresh from eased progress, so rounding
 * never builds up between frames. Without a setter, the result just stays in current_ for
 * CurrentValue.
 */
#include "platform/tween/detail/PropertyCore.h"

#include <cmath>

namespace kolvar::tween::detail {

PropertyCore::PropertyCore(TweenManager& manager, Owner animated, Property claims, Micros duration,
                           int channels, Getter getter, Setter setter, const Channels4& end)
    : TweenCore(manager, std::move(animated), claims, duration),
      channels_(channels),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      to_(end) {}

void PropertyCore::SetFrom(const Channels4& from) {
    // Moving the start of a running tween would make its value jump.
    if (Begun()) return;
    from_ = from;
    fromGiven_ = true;
}

void PropertyCore::Begin() {
    if (!fromGiven_ && getter_) from_ = getter_();
    if (shortestAngle_) {
        // Wrap the distance into (-180, 180]: 350° to 10° turns +20°.
        float delta = std::fmod(to_[0] - from_[0], 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        // fmod keeps the sign, so 350 to 10 gives -340, then +20, and the end becomes 370.
        if (delta <= -180.0f) delta += 360.0f;
        to_[0] = from_[0] + delta;
    }
    current_ = from_;
}

bool PropertyCore::Render(Micros loop, Micros local) {
    const float e = EasedProgress(loop, local);
    for (int i = 0; i < channels_; ++i) {
        // The ends are exact, not from + (to - from) with its rounding.
        float v = e == 1.0f ? to_[i] : e == 0.0f ? from_[i] : from_[i] + (to_[i] - from_[i]) * e;
        if (Snapping()) v = std::round(v);
        current_[i] = v;
    }
    if (setter_) setter_(current_);
    return !Ended();
}

}  // namespace kolvar::tween::detail
