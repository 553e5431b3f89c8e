/*
 * Gives small layout components their behaviour: step buttons move a scroll bar, a carousel scales
 * its chosen item up and the others down, and a watcher publishes the name of the screen's aspect
 * ratio. The carousel and the watcher poll in Update but remember their last result, so tweens
 * start and the shared ratio text is rewritten only on a change.
 */
#include "framework/Widgets.h"

#include "framework/Platform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::framework {

void ScrollBarButtons::Start() {
    bar_ = base::MakeHandle(Object()->Find<engine::Scrollbar>());
    // The listeners capture a handle rather than this, so a press that arrives after the component
    // is gone does nothing.
    base::Handle<ScrollBarButtons> self = base::MakeHandle(this);
    if (auto* up = UpButton.Get())
        up->onClick.AddListener([self] {
            if (self) self->Step(1);
        });
    if (auto* down = DownButton.Get())
        down->onClick.AddListener([self] {
            if (self) self->Step(-1);
        });
}

void ScrollBarButtons::Step(float sign) {
    auto* bar = bar_.Get();
    if (!bar) return;
    const int steps = bar->NumberOfSteps();
    // Without steps a press jumps to an end.
    const float delta = steps > 0 ? 1.0f / static_cast<float>(steps) : 1.0f;
    // With 5 steps a press moves by 0.2, so 0.9 goes up to 1.1 and is then held at 1.
    float v = bar->Value() + sign * delta;
    bar->SetValue(v < 0 ? 0 : (v > 1 ? 1 : v));
}

void ScrollRectHorizontalSnap::Update() {
    auto* scroll = Object()->Find<engine::ScrollRect>();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content || content->Object().ChildCount() == 0) return;
    engine::SceneObject& list = content->Object();
    const engine::RectTransform& own = Object()->Rect();
    int chosen = 0;
    // The first child in range wins; when none is in range the choice stays at index 0.
    for (size_t i = 0; i < list.ChildCount(); ++i) {
        engine::RectTransform& child = list.Child(i)->Rect();
        const engine::Vector2 world = child.LocalToWorld({0, 0});
        const engine::Vector2 local = own.WorldToLocal(world);
        const float width = child.Size().x;
        // For a child 100 wide the accepted span is -50 to 100 in this object's own space.
        if (local.x >= -0.5f * width && local.x <= width) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    if (chosen == selected_) return;
    selected_ = chosen;
    auto* tweens = Platform::Current().tweens;
    for (size_t i = 0; i < list.ChildCount(); ++i) {
        engine::RectTransform& child = list.Child(i)->Rect();
        const float to = static_cast<int>(i) == chosen ? kSelectedScale : kOtherScale;
        if (!tweens) {
            child.SetLocalScale(engine::Vector3{to, to, to});
            continue;
        }
        // Stops a scale still running from the previous choice, which would otherwise pull against
        // the new one.
        tweens->KillTweensOf(base::MakeHandle(&child));
        tween::ScaleTo(*tweens, child, to, kSeconds);
    }
}

std::string CanvasRatioManager::RatioFor(float aspect) {
    // Thresholds are tested from the widest down: 1920 by 1080 is about 1.78, misses 1.9 and gives
    // "16:9".
    if (aspect >= 1.9f) return "21:9";
    if (aspect >= 1.7f) return "16:9";
    if (aspect >= 1.5f) return "3:2";
    return "4:3";
}

void CanvasRatioManager::Check() {
    const float aspect = GetScene().MainCamera().Aspect();
    if (aspect == lastAspect_) return;
    lastAspect_ = aspect;
    ratio = RatioFor(aspect);
}

}  // namespace kolvar::framework
