/*
 * Builds tweens for rectangles and layout elements by giving the manager a handle as owner, the
 * property bits the tween claims, and a getter and setter for the value. The closures capture the
 * handle, not the component, and test it before each use. The claimed bits decide which running
 * tweens a new stand-alone one replaces, so choosing them is as much a part of each function as
 * its accessors.
 */
#include "platform/tween/SceneTweens.h"

namespace kolvar::tween {

using base::Handle;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Accessors through the handle, so a setter never touches a freed rectangle.
template <typename V, typename Get, typename Set>
Tween RectTween(TweenManager& m, RectTransform& rect, Property property, V to, double seconds,
                Get get, Set set) {
    base::Handle<RectTransform> h = rect.RectHandle();
    // With the rectangle gone the getter yields V{} and the setter does nothing, so that
    // placeholder value reaches no object.
    return m.To<V>(
        h, property, [h, get] { return h ? get(*h) : V{}; },
        [h, set](const V& v) {
            if (h) set(*h, v);
        },
        to, seconds);
}

}  // namespace

// Claims both axis bits, so it replaces a running MoveAnchoredX or MoveAnchoredY as well as
// another move of both axes.
Tween MoveAnchored(TweenManager& m, RectTransform& rect, Vector2 to, double seconds) {
    return RectTween<Vector2>(
        m, rect, Property::AnchoredPosition, to, seconds,
        [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); });
}

// Claims x alone: a MoveAnchoredY on the same rectangle shares no bit with it, and the two can run
// side by side.
Tween MoveAnchoredX(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::AnchoredX, to, seconds,
        [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, const float& v) { r.SetAnchoredX(v); });
}

Tween MoveAnchoredY(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::AnchoredY, to, seconds,
        [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, const float& v) { r.SetAnchoredY(v); });
}

Tween MoveLocal(TweenManager& m, RectTransform& rect, Vector3 to, double seconds) {
    return RectTween<Vector3>(
        m, rect, Property::LocalPosition, to, seconds,
        [](RectTransform& r) { return r.LocalPosition(); },
        [](RectTransform& r, const Vector3& v) { r.SetLocalPosition(v); });
}

Tween MoveLocalX(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::LocalX, to, seconds,
        [](RectTransform& r) { return r.LocalPosition().x; },
        [](RectTransform& r, const float& v) {
            // The position is read afresh at each step and only x is replaced, so a MoveLocalY
            // running at the same time keeps its progress. A y remembered from the start would
            // undo it.
            Vector3 p = r.LocalPosition();
            p.x = v;
            r.SetLocalPosition(p);
        });
}

Tween MoveLocalY(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::LocalY, to, seconds,
        [](RectTransform& r) { return r.LocalPosition().y; },
        [](RectTransform& r, const float& v) {
            // Read and replace as in MoveLocalX, here keeping the current x and z.
            Vector3 p = r.LocalPosition();
            p.y = v;
            r.SetLocalPosition(p);
        });
}

// All three local bits are claimed, so even a single-axis MoveLocalX is replaced. The anchored
// moves use other bits and do not overlap with it.
Tween MoveWorld(TweenManager& m, RectTransform& rect, Vector3 to, double seconds) {
    return RectTween<Vector3>(
        m, rect, Property::LocalPosition, to, seconds,
        [](RectTransform& r) { return r.WorldPosition(); },
        [](RectTransform& r, const Vector3& v) { r.SetWorldPosition(v); });
}

// Goes through ToAngle instead of RectTween because angles wrap: the shortest way from 350 to 10
// degrees is a turn of 20, where a plain float tween would run back through 340.
Tween Rotate(TweenManager& m, RectTransform& rect, float degrees, double seconds, RotateMode mode) {
    base::Handle<RectTransform> h = rect.RectHandle();
    return m.ToAngle(
        h, Property::Rotation, [h] { return h ? h->LocalRotation() : 0.0f; },
        [h](float v) {
            if (h) h->SetLocalRotation(v);
        },
        degrees, seconds, mode);
}

// Shares the Rotation bit with Rotate and ShakeRotation, so local and world turns of one rectangle
// replace each other.
Tween RotateWorld(TweenManager& m, RectTransform& rect, float degrees, double seconds) {
    base::Handle<RectTransform> h = rect.RectHandle();
    return m.ToAngle(
        h, Property::Rotation, [h] { return h ? h->WorldRotation() : 0.0f; },
        [h](float v) {
            if (h) h->SetWorldRotation(v);
        },
        degrees, seconds, RotateMode::Shortest);
}

Tween ScaleTo(TweenManager& m, RectTransform& rect, float uniform, double seconds) {
    // As the rectangle's own uniform scale: z stays 1.
    return ScaleTo(m, rect, Vector3{uniform, uniform, 1}, seconds);
}

// Scale is a single bit for all axes, so a later scale tween replaces an earlier one even where
// the two change different axes.
Tween ScaleTo(TweenManager& m, RectTransform& rect, Vector3 to, double seconds) {
    return RectTween<Vector3>(
        m, rect, Property::Scale, to, seconds, [](RectTransform& r) { return r.LocalScale(); },
        [](RectTransform& r, const Vector3& v) { r.SetLocalScale(v); });
}

Tween SizeTo(TweenManager& m, RectTransform& rect, Vector2 to, double seconds) {
    return RectTween<Vector2>(
        m, rect, Property::Size, to, seconds, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); });
}

// Width and height share the one Size bit: starting SizeHeightTo on the same rectangle ends a
// running SizeWidthTo. Use SizeTo to animate both together.
Tween SizeWidthTo(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::Size, to, seconds, [](RectTransform& r) { return r.SizeDelta().x; },
        [](RectTransform& r, const float& v) {
            // The height is read at each step, so one set elsewhere in the meantime is kept.
            r.SetSizeDelta({v, r.SizeDelta().y});
        });
}

Tween SizeHeightTo(TweenManager& m, RectTransform& rect, float to, double seconds) {
    return RectTween<float>(
        m, rect, Property::Size, to, seconds, [](RectTransform& r) { return r.SizeDelta().y; },
        [](RectTransform& r, const float& v) {
            r.SetSizeDelta({r.SizeDelta().x, v});
        });
}

// Bound to the layout element, not to its rectangle, so killing tweens by the rectangle's handle
// does not find it; KillTweensOn does, through the component loop.
Tween MinSizeTo(TweenManager& m, engine::LayoutElement& element, Vector2 to, double seconds) {
    base::Handle<engine::LayoutElement> h = base::MakeHandle(&element);
    return m.To<Vector2>(
        h, Property::MinSize,
        [h] {
            return h ? Vector2{h->MinWidth(), h->MinHeight()} : Vector2{};
        },
        [h](const Vector2& v) {
            if (!h) return;
            h->SetMinWidth(v.x);
            h->SetMinHeight(v.y);
        },
        to, seconds);
}

// Shake2D works on plain float pairs, so the position is converted on the way in and out. Claiming
// both anchored bits makes it a rival of every anchored move on the rectangle.
Tween ShakeAnchored(TweenManager& m, RectTransform& rect, Vector2 strength,
                    const ShakeSettings& settings) {
    base::Handle<RectTransform> h = rect.RectHandle();
    return m.Shake2D(
        h, Property::AnchoredPosition,
        [h] {
            const Vector2 p = h ? h->AnchoredPosition() : Vector2{};
            return std::array<float, 2>{p.x, p.y};
        },
        [h](const std::array<float, 2>& v) {
            if (h) h->SetAnchoredPosition({v[0], v[1]});
        },
        {strength.x, strength.y}, settings);
}

// The x and y strengths have no effect, as the rotation driven here is a single z angle: (5, 5,
// 20) shakes with strength 20.
Tween ShakeRotation(TweenManager& m, RectTransform& rect, Vector3 strength,
                    const ShakeSettings& settings) {
    base::Handle<RectTransform> h = rect.RectHandle();
    return m.Shake1D(
        h, Property::Rotation, [h] { return h ? h->LocalRotation() : 0.0f; },
        [h](float v) {
            if (h) h->SetLocalRotation(v);
        },
        strength.z, settings);
}

// Tweens are found by the handle they are bound to, so the rectangle, the object itself and each
// component need a lookup of their own. The counts add up: two tweens on the rectangle and one on
// an image give 3.
int KillTweensOn(TweenManager& m, engine::SceneObject& object, bool complete) {
    int count = m.KillTweensOf(object.Rect().RectHandle(), complete);
    count += m.KillTweensOf(object.ObjectHandle(), complete);
    // The count and each pointer are read anew on every pass, so the index stays in range if the
    // component list shrinks while tweens are being completed.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (engine::Component* c = object.ComponentAt(i))
            count += m.KillTweensOf(c->ComponentHandle(), complete);
    }
    return count;
}

}  // namespace kolvar::tween
