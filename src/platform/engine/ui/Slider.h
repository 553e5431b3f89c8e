/*
 * Keeps a number that presses, drags and code can change, and shows it through two rectangles it
 * refers to by handle. Value changes from the public setters go through Set, whose flag says
 * whether listeners are to be told, while changes of direction or rectangle call UpdateVisuals and
 * leave the value alone.
 */
#pragma once
// A slider's value lies in [min, max] (0..1 by default), optionally whole numbers; value-changed
// runs on user changes and on code sets that change the value, never for SetValueSilently. It
// moves its fill and handle rectangles.

#include "platform/engine/RectTransform.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider : public Cloneable<Slider, Selectable>,
               public IPointerDownHandler,
               public IDragHandler,
               public IBeginDragHandler {
public:
    UiEvent<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // Puts the stored value through SetValue again so that it meets the new limit at once. The
    // notify flag is true there, so a range change counts as a code set.
    void SetMinValue(float v) {
        min_ = v;
        SetValue(value_);
    }
    void SetMaxValue(float v) {
        max_ = v;
        SetValue(value_);
    }
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool w) {
        whole_ = w;
        SetValue(value_);
    }
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueSilently(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d) {
        direction_ = d;
        UpdateVisuals();
    }
    // Null detaches the rectangle by storing an empty handle.
    void SetFillRect(RectTransform* r) {
        fill_ = r ? r->RectHandle() : base::Handle<RectTransform>();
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
    // Places the rectangles from the initial value, since no setter need have run before this.
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    void UpdateVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    base::Handle<RectTransform> fill_, handle_;
};

}  // namespace kolvar::engine
