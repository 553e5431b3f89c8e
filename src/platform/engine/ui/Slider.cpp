/*
 * Maps a pointer position to a value between two limits and shows it through a fill and a handle.
 * Presses and drags both go through FromPointer, so the value jumps to the pointer. Set then
 * clamps, rounds if asked, redraws and notifies.
 */
#include "platform/engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CopyMap.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

float Slider::NormalizedValue() const {
    // An empty or reversed range gives 0, which avoids dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    if (v == value_) {
        // Redraws even for an equal value, since the limits also decide where the handle stands.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool horizontal = direction_ == SliderDirection::LeftToRight;
    if (auto* f = fill_.Get()) {
        f->SetAnchors({0, 0}, horizontal ? Vector2{t, 1} : Vector2{1, t});
    }
    if (auto* h = handle_.Get()) {
        // Both anchors share t along the slide axis, while the fill spans from 0 to t.
        Vector2 a = horizontal ? Vector2{t, 0} : Vector2{0, t};
        Vector2 b = horizontal ? Vector2{t, 1} : Vector2{1, t};
        h->SetAnchors(a, b);
    }
}

void Slider::FromPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    // The handle travels over the handle's parent (the slide area), else over the slider.
    RectTransform* area = &Object()->Rect();
    if (auto* h = handle_.Get(); h && h->Object().Parent()) area = &h->Object().Parent()->Rect();
    auto local = area->ScreenToLocalPoint(screen);
    if (!local) return;
    engine::Rect r = area->LocalRect();
    // Subtracting the rectangle's start allows for any origin: local -50 in a rectangle from -100
    // with width 200 gives 0.25.
    float t = direction_ == SliderDirection::LeftToRight
                  ? (r.width > 0 ? (local->x - r.x) / r.width : 0)
                  : (r.height > 0 ? (local->y - r.y) / r.height : 0);
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& d) {
    FromPointer(d.position);
}
void Slider::OnBeginDrag(const PointerEventData& d) {
    FromPointer(d.position);
}
void Slider::OnDrag(const PointerEventData& d) {
    FromPointer(d.position);
}

void Slider::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(fill_);
    map.RemapInPlace(handle_);
}

}  // namespace kolvar::engine
