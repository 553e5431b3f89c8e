#pragma once
// A shake of one or two channels around the origin read when it starts; it always ends there.

#include <array>
#include <functional>
#include <vector>

#include "platform/tween/Channels.h"
#include "platform/tween/ShakePath.h"
#include "platform/tween/detail/TweenCore.h"

namespace kolvar::tween::detail {

class ShakeCore final : public TweenCore {
public:
    using Getter = std::function<Channels4()>;
    using Setter = std::function<void(const Channels4&)>;

    // channels 2: strength per axis; channels 1: strength[0] on the one axis.
    ShakeCore(TweenManager& manager, Owner animated, Property claims, int channels, Getter getter,
              Setter setter, std::array<float, 2> strength, const ShakeSettings& settings);

protected:
    void Begin() override;
    bool Render(Micros loop, Micros local) override;

private:
    std::array<float, 2> OffsetAt(int point) const;

    int channels_;
    Getter getter_;
    Setter setter_;
    std::array<float, 2> strength_;
    ShakeSettings settings_;
    int segments_;
    Channels4 origin_{};
    std::vector<std::array<float, 2>> offsets_;
};

}  // namespace kolvar::tween::detail
