#include "platform/engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CopyMap.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

// ---- Slider

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    if (v == value_) {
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
    float t = direction_ == SliderDirection::LeftToRight ? (r.width > 0 ? (local->x - r.x) / r.width : 0)
                                                          : (r.height > 0 ? (local->y - r.y) / r.height : 0);
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& d) { FromPointer(d.position); }
void Slider::OnBeginDrag(const PointerEventData& d) { FromPointer(d.position); }
void Slider::OnDrag(const PointerEventData& d) { FromPointer(d.position); }

void Slider::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(fill_);
    map.RemapInPlace(handle_);
}

// ---- Scrollbar

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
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

void Scrollbar::OnPointerDown(const PointerEventData&) { dragStartValue_ = value_; }

void Scrollbar::OnBeginDrag(const PointerEventData&) { dragStartValue_ = value_; }

void Scrollbar::OnDrag(const PointerEventData& d) {
    if (!IsInteractable()) return;
    RectTransform* areaRect = &Object()->Rect();
    if (auto* h = handle_.Get(); h && h->Object().Parent()) areaRect = &h->Object().Parent()->Rect();
    RectTransform& area = *areaRect;
    Vector2 size = area.Size();
    float travel = Axis(size) * (1 - size_) * Axis(area.LossyScale().XY());
    if (travel <= 0) return;
    float moved = Axis(d.position - d.pressPosition);
    SetValue(dragStartValue_ + moved / travel);
}

void Scrollbar::RemapReferences(const CopyMap& map) { map.RemapInPlace(handle_); }

}  // namespace kolvar::engine
