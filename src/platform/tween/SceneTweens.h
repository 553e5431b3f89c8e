#pragma once
// Tweens of the scene's rectangles, layout elements and canvas groups. Each is bound to the
// component it animates: it dies with it (and so with its object), and KillTweensOf(that
// component's handle) finds it. Fades of images and texts: Fade and TweenColour (AlphaTweens.h).

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector.h"
#include "platform/tween/AlphaTweens.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::tween {

// Anchored position.
Tween MoveAnchored(TweenManager& m, engine::RectTransform& rect, engine::Vector2 to,
                   double seconds);
Tween MoveAnchoredX(TweenManager& m, engine::RectTransform& rect, float to, double seconds);
Tween MoveAnchoredY(TweenManager& m, engine::RectTransform& rect, float to, double seconds);
// Local position (3-D), and one axis of it.
Tween MoveLocal(TweenManager& m, engine::RectTransform& rect, engine::Vector3 to, double seconds);
Tween MoveLocalX(TweenManager& m, engine::RectTransform& rect, float to, double seconds);
Tween MoveLocalY(TweenManager& m, engine::RectTransform& rect, float to, double seconds);
// World position; it drives the local position, so it replaces local moves.
Tween MoveWorld(TweenManager& m, engine::RectTransform& rect, engine::Vector3 to, double seconds);

// Local z rotation in degrees, the shortest way or the whole distance (beyond 360°).
Tween Rotate(TweenManager& m, engine::RectTransform& rect, float degrees, double seconds,
             RotateMode mode = RotateMode::Shortest);
// World z rotation, the shortest way.
Tween RotateWorld(TweenManager& m, engine::RectTransform& rect, float degrees, double seconds);

// Local scale: uniform ((s, s, 1), as RectTransform::SetLocalScale(float)) or by vector.
Tween ScaleTo(TweenManager& m, engine::RectTransform& rect, float uniform, double seconds);
Tween ScaleTo(TweenManager& m, engine::RectTransform& rect, engine::Vector3 to, double seconds);

// Size delta: both axes, width only or height only.
Tween SizeTo(TweenManager& m, engine::RectTransform& rect, engine::Vector2 to, double seconds);
Tween SizeWidthTo(TweenManager& m, engine::RectTransform& rect, float to, double seconds);
Tween SizeHeightTo(TweenManager& m, engine::RectTransform& rect, float to, double seconds);

// The layout element's min width and height.
Tween MinSizeTo(TweenManager& m, engine::LayoutElement& element, engine::Vector2 to,
                double seconds);

// Canvas-group alpha.
inline Tween FadeGroup(TweenManager& m, engine::CanvasGroup& group, float to, double seconds) {
    return Fade(m, group, to, seconds);
}

// Shakes of the anchored position (strength per axis) and of the z rotation (only strength.z
// is used); both end at the origin they read when they start.
Tween ShakeAnchored(TweenManager& m, engine::RectTransform& rect, engine::Vector2 strength,
                    const ShakeSettings& settings);
inline Tween ShakeAnchored(TweenManager& m, engine::RectTransform& rect, float strength,
                           const ShakeSettings& settings) {
    return ShakeAnchored(m, rect, engine::Vector2{strength, strength}, settings);
}
Tween ShakeRotation(TweenManager& m, engine::RectTransform& rect, engine::Vector3 strength,
                    const ShakeSettings& settings);

// Every tween on the object's rectangle and components: "complete and stop whatever runs on
// it". Returns how many were affected.
int KillTweensOn(TweenManager& m, engine::SceneObject& object, bool complete = false);

}  // namespace kolvar::tween
