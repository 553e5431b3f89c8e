#pragma once
// A 2-D affine map in double precision: world = M × local. Kept in doubles and rounded to float
// only at the end so that edges land exactly on the screen's pixel borders.

#include <cmath>
#include <numbers>

#include "platform/engine/Vector.h"

namespace kolvar::engine {

struct Affine2 {
    // | a c tx |
    // | b d ty |
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Identity() { return {}; }
    static Affine2 Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Translate × Rotate(degrees, counter-clockwise) × Scale.
    static Affine2 TRS(double x, double y, double degrees, double sx, double sy) {
        double r = degrees * std::numbers::pi / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        if (degrees == 0) {
            cs = 1;
            sn = 0;
        }
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }

    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void Apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    Vector2 Apply(Vector2 p) const {
        double x, y;
        Apply(p.x, p.y, x, y);
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    double Determinant() const { return a * d - b * c; }
    // False for a map that flattens the plane (a zero scale).
    bool Invert(Affine2& out) const {
        double det = Determinant();
        if (det == 0 || !std::isfinite(det)) return false;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
        return true;
    }
};

}  // namespace kolvar::engine
