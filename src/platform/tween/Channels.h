#pragma once
// How a tweened value is seen as up to four floats: a float, or any struct with float members
// r, g, b, a (colours), x, y, z (3-D vectors) or x, y (2-D vectors). Keeps the tween core free of
// the scene graph's own types.

#include <array>
#include <concepts>

namespace kolvar::tween {

using Channels4 = std::array<float, 4>;

template <typename V>
concept ColourLike = requires(V v) {
    { v.r } -> std::convertible_to<float>;
    { v.g } -> std::convertible_to<float>;
    { v.b } -> std::convertible_to<float>;
    { v.a } -> std::convertible_to<float>;
};
template <typename V>
concept Vec3Like = !ColourLike<V> && requires(V v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
    { v.z } -> std::convertible_to<float>;
};
template <typename V>
concept Vec2Like = !ColourLike<V> && !Vec3Like<V> && requires(V v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
};
template <typename V>
concept Tweenable = std::same_as<V, float> || ColourLike<V> || Vec3Like<V> || Vec2Like<V>;

template <Tweenable V>
struct ChannelsOf;

template <>
struct ChannelsOf<float> {
    static constexpr int kCount = 1;
    static Channels4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Channels4& c, float) { return c[0]; }
};
template <ColourLike V>
struct ChannelsOf<V> {
    static constexpr int kCount = 4;
    static Channels4 Pack(const V& v) { return {v.r, v.g, v.b, v.a}; }
    static V Unpack(const Channels4& c, V v) {
        v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3];
        return v;
    }
};
template <Vec3Like V>
struct ChannelsOf<V> {
    static constexpr int kCount = 3;
    static Channels4 Pack(const V& v) { return {v.x, v.y, v.z, 0}; }
    static V Unpack(const Channels4& c, V v) {
        v.x = c[0], v.y = c[1], v.z = c[2];
        return v;
    }
};
template <Vec2Like V>
struct ChannelsOf<V> {
    static constexpr int kCount = 2;
    static Channels4 Pack(const V& v) { return {v.x, v.y, 0, 0}; }
    static V Unpack(const Channels4& c, V v) {
        v.x = c[0], v.y = c[1];
        return v;
    }
};

}  // namespace kolvar::tween
