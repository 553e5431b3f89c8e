/*
 * Moves and fades the sign-in forms. The fades work on a canvas group that GroupOf adds on first
 * use, so a caller need not prepare the object.
 */
#include "platform/engine/CanvasGroup.h"
#include "platform/tween/SceneTweens.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

namespace {
engine::CanvasGroup& GroupOf(engine::SceneObject& object) {
    if (auto* group = object.Find<engine::CanvasGroup>()) return *group;
    return *object.Add<engine::CanvasGroup>();
}
}  // namespace

void FormMotion::FadeIn(tween::TweenManager& tweens, engine::SceneObject& object) {
    auto& group = GroupOf(object);
    // Starting from zero makes a form that is already visible fade in again from nothing; FadeOut
    // starts from the current alpha instead.
    group.SetAlpha(0.0f);
    tween::FadeGroup(tweens, group, 1.0f, kFadeSeconds);
}

void FormMotion::FadeOut(tween::TweenManager& tweens, engine::SceneObject& object,
                         std::function<void()> done) {
    tween::FadeGroup(tweens, GroupOf(object), 0.0f, kFadeSeconds).OnComplete(std::move(done));
}

void FormMotion::Shake(tween::TweenManager& tweens, engine::SceneObject& body) {
    // A shake on a shake would drift: the running one ends in place first.
    tween::KillTweensOn(tweens, body, true);
    tween::ShakeAnchored(tweens, body.Rect(), kShakeStrength, kShake);
}

void FormMotion::ShowBody(tween::TweenManager* tweens, engine::SceneObject* body, bool show) {
    if (!body) return;
    // A hidden body is parked at kAsideX at once, without a fade. The position is set even when
    // there is no tween manager.
    body->Rect().SetAnchoredX(show ? 0.0f : kAsideX);
    if (show && tweens) FadeIn(*tweens, *body);
}

}  // namespace kolvar::signin
