/*
 * Declares a draggable bar whose value can be set with or without raising its event. The silent
 * setter lets an owner such as ScrollRect mirror its position here without being called back.
 * Setters that affect the look redraw the handle at once, and Awake does so for the initial state.
 */
#pragma once
// A scrollbar: value 0..1, a handle size and a number of steps (0 = continuous; n >= 2 snaps to
// k / (n - 1)); it moves its handle rectangle.

#include "platform/engine/RectTransform.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

class Scrollbar : public Cloneable<Scrollbar, Selectable>,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IPointerDownHandler {
public:
    UiEvent<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float Size() const { return size_; }
    void SetSize(float s);
    int NumberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n) {
        steps_ = n < 0 ? 0 : n;
        // Snaps the present value to the new steps without raising the event. A count of 1 is
        // stored but acts as continuous.
        Set(value_, false);
    }
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d) {
        direction_ = d;
        UpdateVisuals();
    }
    void SetHandleRect(RectTransform* r) {
        handle_ = r ? r->RectHandle() : base::Handle<RectTransform>();
        UpdateVisuals();
    }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    // The component along the bar's direction; any direction other than LeftToRight is treated as
    // vertical.
    float Axis(Vector2 v) const { return direction_ == SliderDirection::LeftToRight ? v.x : v.y; }

    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    base::Handle<RectTransform> handle_;
    // The value when the press or drag began; OnDrag adds the whole movement to it, so snapping to
    // steps loses no travel.
    float dragStartValue_ = 0;
};

}  // namespace kolvar::engine
