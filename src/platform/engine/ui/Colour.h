/*
 * Holds a colour as four floats that default to opaque white, with helpers that return new values
 * and do not clamp to the range.
 */
#pragma once
// Straight (not premultiplied) RGBA colour, components 0..1.

#include <cstdint>

namespace kolvar::engine {

struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Colour White() { return {1, 1, 1, 1}; }
    static constexpr Colour Black() { return {0, 0, 0, 1}; }
    static constexpr Colour Clear() { return {0, 0, 0, 0}; }
    // Maps 255 to exactly 1 and 51 to about 0.2.
    static constexpr Colour FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Compares components exactly, without tolerance.
    bool operator==(const Colour&) const = default;
};

}  // namespace kolvar::engine
