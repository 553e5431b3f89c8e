/*
 * Turns hexadecimal text into colours, evaluates Bezier points and edits one edge or dimension of
 * a rectangle. The colour path strips prefixes, pads short text and then reads two digits per
 * channel. The rectangle setters read the current pair, replace one component and write the pair
 * back.
 */
#include "framework/UiHelpers.h"

#include <string>

namespace kolvar::framework {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
// Yields a channel from 0 to 1: "80" gives 128 / 255, about 0.5. A pair that would run past the
// end gives 0.
float Byte(const std::string& s, size_t at) {
    if (at + 1 >= s.size()) return 0;
    return static_cast<float>(HexDigit(s[at]) * 16 + HexDigit(s[at + 1])) / 255.0f;
}
}  // namespace

engine::Colour HexToColorHelper::ToColor(std::string_view hex) {
    std::string s(hex);
    for (size_t p; (p = s.find("0x")) != std::string::npos;) s.erase(p, 2);
    for (size_t p; (p = s.find('#')) != std::string::npos;) s.erase(p, 1);
    // Missing digits become zeros on the right, so "FF" turns into "FF0000", which is red.
    if (s.size() < 6) s.resize(6, '0');
    const float a = s.size() == 8 ? Byte(s, 6) : 1.0f;
    return {Byte(s, 0), Byte(s, 2), Byte(s, 4), a};
}

// Returns start at t = 0 and end at t = 1; the control point only pulls the curve. At t = 0.5 the
// weights are 0.25, 0.5 and 0.25.
engine::Vector2 BezierCurve::Quadratic(float t, engine::Vector2 start, engine::Vector2 end,
                                       engine::Vector2 control) {
    const float u = 1 - t;
    return {u * u * start.x + 2 * u * t * control.x + t * t * end.x,
            u * u * start.y + 2 * u * t * control.y + t * t * end.y};
}

// Mind the argument order: each end point is followed by its own control. At t = 0.5 the end
// points weigh 0.125 each and the controls 0.375 each.
engine::Vector2 BezierCurve::Cubic(float t, engine::Vector2 start, engine::Vector2 startControl,
                                   engine::Vector2 end, engine::Vector2 endControl) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * start.x + b * startControl.x + c * endControl.x + d * end.x,
            a * start.y + b * startControl.y + c * endControl.y + d * end.y};
}

void ScreenRectExtensions::SetLeft(engine::RectTransform& rt, float left) {
    rt.SetOffsetMin({left, rt.OffsetMin().y});
}
// Right and top are given as insets, hence the sign change: a right of 10 stores -10 as the
// maximum x offset.
void ScreenRectExtensions::SetRight(engine::RectTransform& rt, float right) {
    rt.SetOffsetMax({-right, rt.OffsetMax().y});
}
void ScreenRectExtensions::SetTop(engine::RectTransform& rt, float top) {
    rt.SetOffsetMax({rt.OffsetMax().x, -top});
}
void ScreenRectExtensions::SetBottom(engine::RectTransform& rt, float bottom) {
    rt.SetOffsetMin({rt.OffsetMin().x, bottom});
}
void ScreenRectExtensions::SetWidth(engine::RectTransform& rt, float value) {
    rt.SetSizeDelta({value, rt.SizeDelta().y});
}
void ScreenRectExtensions::SetHeight(engine::RectTransform& rt, float value) {
    rt.SetSizeDelta({rt.SizeDelta().x, value});
}

}  // namespace kolvar::framework
