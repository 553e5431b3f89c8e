#pragma once
// A scroll view: content moved inside a viewport by dragging, with inertia and elastic or
// clamped edges, all stepped by the frame's real delta so that runs under the manual clock are
// exact. The mouse wheel moves the content by kWheelStep per notch, never past its ends. Normalized
// position (0, 0) shows the bottom-left of the content, (1, 1) its top-right.

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

class Scrollbar;

class ScrollRect : public Cloneable<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    // Viewport units a wheel notch moves the content.
    static constexpr float kWheelStep = 60.0f;

    UiEvent<Vector2> onValueChanged;

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* r) {
        content_ = r ? r->RectHandle() : base::Handle<RectTransform>();
    }
    // The viewport; its own rectangle when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* r) {
        viewport_ = r ? r->RectHandle() : base::Handle<RectTransform>();
    }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool h) { horizontal_ = h; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    Movement MovementType() const { return movement_; }
    void SetMovementType(Movement m) { movement_ = m; }
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e > 0.001f ? e : 0.001f; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool i) { inertia_ = i; }
    float DecelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float r) { deceleration_ = r < 0 ? 0 : (r > 1 ? 1 : r); }
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    Vector2 Velocity() const { return velocity_; }
    // Zero stops the movement.
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool IsDragging() const { return dragging_; }

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetAxis(0, x); }
    void SetVerticalNormalizedPosition(float y) { SetAxis(1, y); }
    void StopMovement() { velocity_ = {}; }

    // For recycling lists: how far the content is scrolled down from its top (0 at the top,
    // growing downwards, negative while pulled past the top), and the content's height.
    float VerticalContentOffset() const;
    float ContentHeight() const;
    void SetContentHeight(float height);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

    // One step of the movement by dt seconds (run from LateUpdate with the real delta).
    void Step(float dt);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 OffsetFor(Vector2 delta) const;
    // The same for any movement type.
    Vector2 EdgeOffsetFor(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    void SetAxis(int axis, float value);
    void SyncScrollbars();
    void HookBar(Scrollbar* bar, int axis);

    base::Handle<RectTransform> content_, viewport_;
    base::Handle<Scrollbar> hBar_, vBar_;
    bool horizontal_ = true, vertical_ = true;
    Movement movement_ = Movement::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStart_{}, contentStart_{}, lastPosition_{};
    bool haveLast_ = false;
    Vector2 lastNormalized_{-1, -1};
};

}  // namespace kolvar::engine
