/*
 * Keeps a value and a handle size in 0..1 and places the handle by its anchors. Every value change
 * goes through Set, which clamps, snaps, redraws and then notifies if asked. A drag is relative:
 * it adds the pointer's travel since the press to the value stored at the start.
 */
#include "platform/engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CopyMap.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // With 5 steps, 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
    if (steps_ >= 2) v = std::round(v * float(steps_ - 1)) / float(steps_ - 1);
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    auto* h = handle_.Get();
    if (!h) return;
    const float start = value_ * (1 - size_);
    if (direction_ == SliderDirection::LeftToRight)
        h->SetAnchors({start, 0}, {start + size_, 1});
    else
        h->SetAnchors({0, start}, {1, start + size_});
}

void Scrollbar::OnPointerDown(const PointerEventData&) {
    dragStartValue_ = value_;
}

void Scrollbar::OnBeginDrag(const PointerEventData&) {
    dragStartValue_ = value_;
}

void Scrollbar::OnDrag(const PointerEventData& d) {
    if (!IsInteractable()) return;
    RectTransform* areaRect = &Object()->Rect();
    if (auto* h = handle_.Get(); h && h->Object().Parent())
        areaRect = &h->Object().Parent()->Rect();
    RectTransform& area = *areaRect;
    Vector2 size = area.Size();
    // The handle's free path in screen units: a track of 200 with size 0.2 and scale 2 gives 320,
    // so 80 pixels add 0.25. A handle that fills the track has no path.
    float travel = Axis(size) * (1 - size_) * Axis(area.LossyScale().XY());
    if (travel <= 0) return;
    float moved = Axis(d.position - d.pressPosition);
    SetValue(dragStartValue_ + moved / travel);
}

void Scrollbar::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(handle_);
}

}  // namespace kolvar::engine
