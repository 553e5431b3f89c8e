#pragma once
// Sliders and scrollbars. A slider's value lies in [min, max] (0..1 by default), optionally whole
// numbers; value-changed runs on user changes and on code sets that change the value, never for
// SetValueSilently. A scrollbar's value is 0..1 with a handle size and a number of steps
// (0 = continuous; n >= 2 snaps to k / (n - 1)). Both move their fill and handle rectangles.

#include "platform/engine/RectTransform.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider : public Cloneable<Slider, Selectable>, public IPointerDownHandler, public IDragHandler,
               public IBeginDragHandler {
public:
    UiEvent<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetMinValue(float v) { min_ = v; SetValue(value_); }
    void SetMaxValue(float v) { max_ = v; SetValue(value_); }
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool w) { whole_ = w; SetValue(value_); }
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueSilently(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d) { direction_ = d; UpdateVisuals(); }
    void SetFillRect(RectTransform* r) { fill_ = r ? r->RectHandle() : Handle<RectTransform>(); UpdateVisuals(); }
    void SetHandleRect(RectTransform* r) { handle_ = r ? r->RectHandle() : Handle<RectTransform>(); UpdateVisuals(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    void UpdateVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<RectTransform> fill_, handle_;
};

class Scrollbar : public Cloneable<Scrollbar, Selectable>, public IBeginDragHandler, public IDragHandler,
                  public IPointerDownHandler {
public:
    UiEvent<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float Size() const { return size_; }
    void SetSize(float s);
    int NumberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n) { steps_ = n < 0 ? 0 : n; Set(value_, false); }
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d) { direction_ = d; UpdateVisuals(); }
    void SetHandleRect(RectTransform* r) { handle_ = r ? r->RectHandle() : Handle<RectTransform>(); UpdateVisuals(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float Axis(Vector2 v) const { return direction_ == SliderDirection::LeftToRight ? v.x : v.y; }

    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<RectTransform> handle_;
    float dragStartValue_ = 0;
};

}  // namespace kolvar::engine
