#pragma once
// What a tween drives on its target. A new stand-alone tween on a target kills the running tweens
// that drive any of the same properties there.

#include <cstdint>

namespace kolvar::tween {

enum class Property : std::uint32_t {
    None = 0,
    AnchoredX = 1u << 0,
    AnchoredY = 1u << 1,
    LocalX = 1u << 2,
    LocalY = 1u << 3,
    LocalZ = 1u << 4,
    Rotation = 1u << 5,
    Scale = 1u << 6,
    Size = 1u << 7,
    MinSize = 1u << 8,
    Alpha = 1u << 9,
    Colour = 1u << 10,

    AnchoredPosition = AnchoredX | AnchoredY,
    LocalPosition = LocalX | LocalY | LocalZ,
};

constexpr Property operator|(Property a, Property b) {
    return static_cast<Property>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr Property operator&(Property a, Property b) {
    return static_cast<Property>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool Overlaps(Property a, Property b) {
    return (a & b) != Property::None;
}

}  // namespace kolvar::tween
