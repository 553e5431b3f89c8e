#pragma once
// What a person would see in a region of the drawn screen: the colours in a rectangle of the
// renderer's pixels, found from an object's place on the canvas.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/engine/SceneObject.h"
#include "platform/render/PixelBuffer.h"

namespace kolvar::render::testing {

struct ScreenRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixel rows from the top, end exclusive
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

// The object's rectangle in the pixels (canvas coordinates grow upwards, pixel rows downwards),
// shrunk by `inset` on every side.
inline ScreenRegion RegionOf(const PixelBuffer& screen, const engine::SceneObject& object,
                             int inset = 0) {
    auto r = object.Rect().WorldBounds();
    ScreenRegion s;
    s.x0 = std::max(0, int(r.x) + inset);
    s.x1 = std::min(screen.Width(), int(r.x + r.width) - inset);
    s.y0 = std::max(0, screen.Height() - int(r.y + r.height) + inset);
    s.y1 = std::min(screen.Height(), screen.Height() - int(r.y) - inset);
    return s;
}

inline bool Near(Rgba8 a, Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The share of the region's pixels for which `pick` holds.
template <typename Pick>
double Share(const PixelBuffer& screen, const ScreenRegion& region, Pick pick) {
    long n = 0, hits = 0;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x, ++n) hits += pick(screen.At(x, y)) ? 1 : 0;
    return n ? double(hits) / double(n) : 0.0;
}

// The longest unbroken horizontal run of pixels for which `pick` holds.
template <typename Pick>
int LongestRun(const PixelBuffer& screen, const ScreenRegion& region, Pick pick) {
    int longest = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        int run = 0;
        for (int x = region.x0; x < region.x1; ++x) {
            run = pick(screen.At(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The mean colour of the region.
inline Rgba8 Mean(const PixelBuffer& screen, const ScreenRegion& region) {
    long n = 0, r = 0, g = 0, b = 0;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x, ++n) {
            auto p = screen.At(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
        }
    if (!n) return {0, 0, 0, 0};
    return {uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 255};
}

// The share of the region that differs (beyond `tolerance`) from its most common colour: about
// zero for a plain background, clearly above it where letters or a picture are drawn.
inline double Drawn(const PixelBuffer& screen, const ScreenRegion& region, int tolerance = 40) {
    std::map<std::uint32_t, long> counts;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x) {
            auto p = screen.At(x, y);
            ++counts[(std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b];
        }
    if (counts.empty()) return 0.0;
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    Rgba8 plain{uint8_t(most->first >> 16), uint8_t(most->first >> 8), uint8_t(most->first), 255};
    return Share(screen, region, [&](Rgba8 p) { return !Near(p, plain, tolerance); });
}

// The share of the region where two pictures of the screen differ.
inline double Changed(const PixelBuffer& before, const PixelBuffer& after,
                      const ScreenRegion& region, int tolerance = 40) {
    long n = 0, hits = 0;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x, ++n)
            hits += Near(before.At(x, y), after.At(x, y), tolerance) ? 0 : 1;
    return n ? double(hits) / double(n) : 0.0;
}

inline bool Whitish(Rgba8 p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

}  // namespace kolvar::render::testing
