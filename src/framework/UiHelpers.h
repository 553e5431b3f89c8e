#pragma once
// Small helpers many screens share: colours from hexadecimal text, points on Bezier curves for
// flying chips, and single-edge changes of a screen rectangle.

#include <string_view>

#include "platform/engine/RectTransform.h"
#include "platform/engine/Vector.h"
#include "platform/engine/ui/Colour.h"

namespace kolvar::framework {

struct HexToColorHelper {
    // "#RRGGBB", "0xRRGGBBAA" and the like; alpha 1 unless eight digits remain. Unreadable digits
    // read as 0.
    static engine::Colour ToColor(std::string_view hex);
};

struct BezierCurve {
    static engine::Vector2 Quadratic(float t, engine::Vector2 start, engine::Vector2 end,
                                     engine::Vector2 control);
    static engine::Vector2 Cubic(float t, engine::Vector2 start, engine::Vector2 startControl,
                                 engine::Vector2 end, engine::Vector2 endControl);
};

struct ScreenRectExtensions {
    static void SetLeft(engine::RectTransform& rt, float left);
    static void SetRight(engine::RectTransform& rt, float right);
    static void SetTop(engine::RectTransform& rt, float top);
    static void SetBottom(engine::RectTransform& rt, float bottom);
    static void SetX(engine::RectTransform& rt, float value) { rt.SetAnchoredX(value); }
    static void SetY(engine::RectTransform& rt, float value) { rt.SetAnchoredY(value); }
    static void SetWidth(engine::RectTransform& rt, float value);
    static void SetHeight(engine::RectTransform& rt, float value);
};

}  // namespace kolvar::framework
