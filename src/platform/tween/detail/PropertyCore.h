#pragma once
// A tween of up to four floats read and written through a getter and a setter, or a plain value
// from a to b with no target property at all.

#include <functional>

#include "platform/tween/Channels.h"
#include "platform/tween/detail/TweenCore.h"

namespace kolvar::tween::detail {

class PropertyCore final : public TweenCore {
public:
    using Getter = std::function<Channels4()>;
    using Setter = std::function<void(const Channels4&)>;

    PropertyCore(TweenManager& manager, Owner animated, Property claims, Micros duration,
                 int channels, Getter getter, Setter setter, const Channels4& end);

    // A fixed start instead of reading the target when the tween starts.
    void SetFrom(const Channels4& from);
    // The first channel is an angle in degrees that turns the shortest way (at most 180°).
    void SetShortestAngle(bool shortest) { shortestAngle_ = shortest; }

protected:
    void Begin() override;
    bool Render(Micros loop, Micros local) override;
    float CurrentValue() const override { return current_[0]; }

private:
    int channels_;
    Getter getter_;
    Setter setter_;
    Channels4 from_{};
    Channels4 to_;
    Channels4 current_{};
    bool fromGiven_ = false;
    bool shortestAngle_ = false;
};

}  // namespace kolvar::tween::detail
