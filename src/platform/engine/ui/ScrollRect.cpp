/*
 * Moves a content rectangle inside a viewport in response to drags, the wheel, scrollbars and
 * leftover velocity. All of these compute a new anchored position and hand it to
 * SetContentPosition, which holds back locked axes, updates the bars and raises the change event.
 * Limits are measured in the viewport's local space by EdgeOffsetFor, which says how far to move
 * back. A drag sets positions directly while Step measures its speed; after release Step carries
 * on with that velocity, or pulls the content back to the edge.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CopyMap.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"

namespace kolvar::engine {
namespace {

float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Put(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

// Shortens a pull past the edge, and the further the pull, the stronger the effect; the result
// stays below viewSize. With a view of 200, a pull of 100 gives 1 - 1 / 1.275 = 0.216, so about 43
// units. The sign is kept.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float k = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
    return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// Critically damped approach of current towards target in about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // smoothTime must be above zero; SetElasticity keeps it at 0.001 or more.
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (auto* v = viewport_.Get()) return v;
    return Object() ? &Object()->Rect() : nullptr;
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    hBar_ = base::MakeHandle(s);
    // Before Awake the handle is only stored, and Awake does the hooking; hooking here as well
    // would make the listener run twice.
    if (IsAwake()) HookBar(s, 0);
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    vBar_ = base::MakeHandle(s);
    if (IsAwake()) HookBar(s, 1);
}

void ScrollRect::HookBar(Scrollbar* bar, int axis) {
    if (!bar) return;
    // The listener holds a handle and not a raw pointer, because the bar may outlive this
    // component.
    base::Handle<ScrollRect> self = HandleOf<ScrollRect>(this);
    bar->onValueChanged.AddListener([self, axis](float v) {
        // This does not loop: SetAxis leads to SyncScrollbars, which writes the bar back without
        // notifying.
        if (auto* r = self.Get()) r->SetAxis(axis, v);
    });
}

void ScrollRect::Awake() {
    HookBar(hBar_.Get(), 0);
    HookBar(vBar_.Get(), 1);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = Viewport();
    if (!v) return {};
    engine::Rect r = v->LocalRect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content_.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    auto corners = c->WorldCorners();
    // Starts from a real corner. Starting from zero would force the viewport's origin into the
    // box. Taking all four corners gives the enclosing box of rotated content too.
    Bounds b{v->WorldToLocal(corners[0]), v->WorldToLocal(corners[0])};
    for (const Vector2& w : corners) {
        Vector2 p = v->WorldToLocal(w);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// How far the content must move, after moving it by delta, to lie within the viewport's edges.
Vector2 ScrollRect::OffsetFor(Vector2 delta) const {
    return movement_ == Movement::Unrestricted ? Vector2{} : EdgeOffsetFor(delta);
}

Vector2 ScrollRect::EdgeOffsetFor(Vector2 delta) const {
    Vector2 offset{};
    if (!content_) return offset;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    Vector2 pivot = content_->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // A locked axis needs no correction, so its offset stays 0.
        if (!(axis == 0 ? horizontal_ : vertical_)) continue;
        float mn = Get(content.min, axis) + Get(delta, axis);
        float mx = Get(content.max, axis) + Get(delta, axis);
        // For a view of 0..100 and content of -50..150 moved by 70, the minimum becomes 20, which
        // leaves a gap, so the offset is -20.
        float extra = Get(view.Size(), axis) - (mx - mn);
        if (extra > 0) {  // content smaller than the view: it stays put by its pivot
            // The content is widened to the view's size around its pivot. Content of 0..40 in a
            // view of 0..100 with pivot 0.5 counts as -30..70, so the offset is 30 and it rests
            // centred at 30..70.
            mn -= extra * Get(pivot, axis);
            mx += extra * (1 - Get(pivot, axis));
        }
        if (mn > Get(view.min, axis))
            Put(offset, axis, Get(view.min, axis) - mn);
        else if (mx < Get(view.max, axis))
            Put(offset, axis, Get(view.max, axis) - mx);
    }
    return offset;
}

Vector2 ScrollRect::NormalizedPosition() const {
    Vector2 out{};
    if (!content_) return out;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        float range = Get(content.Size(), axis) - Get(view.Size(), axis);
        // A view of 0..100 over content of -50..150 gives (0 + 50) / 100 = 0.5. When there is
        // nothing to scroll, division is avoided and the answer is 0 or 1. Values outside 0..1
        // occur while the content is past an edge.
        float v = range > 0.0001f ? (Get(view.min, axis) - Get(content.min, axis)) / range
                                  : (Get(view.min, axis) > Get(content.min, axis) ? 1.0f : 0.0f);
        Put(out, axis, v);
    }
    return out;
}

void ScrollRect::SetAxis(int axis, float value) {
    RectTransform* c = content_.Get();
    if (!c) return;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    float range = Get(content.Size(), axis) - Get(view.Size(), axis);
    // The inverse of NormalizedPosition. With the same rectangles, 0.25 puts the content's minimum
    // at -25, a move of 25. The value is not clamped here.
    float targetMin = Get(view.min, axis) - value * range;
    float move = targetMin - Get(content.min, axis);
    if (std::fabs(move) < 0.0001f) return;
    Vector2 p = c->AnchoredPosition();
    Put(p, axis, Get(p, axis) + move);
    SetContentPosition(p);
}

float ScrollRect::VerticalContentOffset() const {
    if (!content_) return 0;
    // Negative while the content is pulled down past its top.
    return ContentBounds().max.y - ViewBounds().max.y;
}

float ScrollRect::ContentHeight() const {
    return content_ ? content_->Height() : 0.0f;
}

void ScrollRect::SetContentHeight(float height) {
    if (auto* c = content_.Get()) c->SetHeight(height < 0 ? 0 : height);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetAxis(0, p.x);
    SetAxis(1, p.y);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content_.Get();
    if (!c) return;
    // The one place that all movement passes through, so a locked axis keeps its position whatever
    // the caller computed, a scrollbar on that axis included.
    if (!horizontal_) p.x = c->AnchoredPosition().x;
    if (!vertical_) p.y = c->AnchoredPosition().y;
    if (p == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(p);
    // The bars are brought up to date before the event, so listeners see them matching the new
    // position.
    SyncScrollbars();
    Vector2 n = NormalizedPosition();
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::SyncScrollbars() {
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    Vector2 n = NormalizedPosition();
    if (auto* h = hBar_.Get()) {
        float cw = content.Size().x;
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25.
        h->SetSize(cw > 0 ? std::clamp(view.Size().x / cw, 0.0f, 1.0f) : 1.0f);
        h->SetValueWithoutNotify(n.x);
    }
    if (auto* v = vBar_.Get()) {
        float ch = content.Size().y;
        v->SetSize(ch > 0 ? std::clamp(view.Size().y / ch, 0.0f, 1.0f) : 1.0f);
        v->SetValueWithoutNotify(n.y);
    }
}

void ScrollRect::OnBeginDrag(const PointerEventData& d) {
    RectTransform* v = Viewport();
    if (!IsActiveAndEnabled() || !content_ || !v) return;
    // If the pointer cannot be mapped into the viewport, the drag does not start and OnDrag
    // ignores the moves that follow.
    auto local = v->ScreenToLocalPoint(d.position);
    if (!local) return;
    pointerStart_ = *local;
    contentStart_ = content_->AnchoredPosition();
    // Taking hold of moving content stops it, and the speed measured by Step starts from zero.
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& d) {
    RectTransform* v = Viewport();
    if (!dragging_ || !content_ || !v) return;
    auto local = v->ScreenToLocalPoint(d.position);
    if (!local) return;
    // Measured from the start of the drag and not from the last event, so the rubber effect does
    // not add up from one event to the next.
    Vector2 position = contentStart_ + (*local - pointerStart_);
    if (!horizontal_) position.x = content_->AnchoredPosition().x;
    if (!vertical_) position.y = content_->AnchoredPosition().y;
    Vector2 offset = OffsetFor(position - content_->AnchoredPosition());
    // Puts the content exactly at the edge. Clamped movement ends there; elastic movement then
    // gives back a shortened part of the pull, so 100 units past the edge of a 200 view show as
    // about 43.
    position += offset;
    if (movement_ == Movement::Elastic) {
        Vector2 size = ViewBounds().Size();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, size.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, size.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& d) {
    RectTransform* c = content_.Get();
    if (!IsActiveAndEnabled() || !c || dragging_) return;
    Vector2 notches = d.wheel;
    // A list that moves one way only takes the other axis of a tilting wheel as its own.
    if (vertical_ && !horizontal_ && std::fabs(notches.x) > std::fabs(notches.y))
        notches.y = -notches.x;
    if (horizontal_ && !vertical_ && std::fabs(notches.y) > std::fabs(notches.x))
        notches.x = -notches.y;
    // Away from the user shows what lies above (the content goes down), to the right what lies
    // to the right (the content goes left).
    Vector2 position = c->AnchoredPosition() - notches * kWheelStep;
    // Whatever the drag may do at the edges, the wheel stops at the content's ends.
    position += EdgeOffsetFor(position - c->AnchoredPosition());
    // Drops any leftover glide, which would otherwise carry the content on after the wheel step.
    velocity_ = {};
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    Step(float(GetScene().GetTime().RealDelta()));
}

void ScrollRect::Step(float dt) {
    RectTransform* c = content_.Get();
    // A frame without time passing is skipped, since the drag speed below divides by dt.
    if (!c || dt <= 0) return;
    Vector2 offset = OffsetFor({});
    Vector2 position = c->AnchoredPosition();
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        for (int axis = 0; axis < 2; ++axis) {
            float v = Get(velocity_, axis);
            float p = Get(position, axis);
            // The edge pull comes before inertia. A flick that runs past the edge arrives here
            // with its velocity, which SmoothDamp takes over and turns back.
            if (movement_ == Movement::Elastic && Get(offset, axis) != 0) {
                p = SmoothDamp(p, p + Get(offset, axis), v, elasticity_, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia_) {
                // The rate is the share of speed left after one second, whatever the frame length:
                // at 0.135, 600 units per second fall to 81. Below 1 it is set to zero, so that
                // the glide ends.
                v *= std::pow(deceleration_, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
            Put(velocity_, axis, v);
            Put(position, axis, p);
        }
        if (movement_ == Movement::Clamped) position += OffsetFor(position - c->AnchoredPosition());
        SetContentPosition(position);
    }
    // haveLast_ skips the first step, when lastPosition_ holds no measured position and would give
    // a false speed.
    if (dragging_ && inertia_ && haveLast_) {
        Vector2 current = c->AnchoredPosition();
        Vector2 fresh = (current - lastPosition_) / dt;
        // Blends the new speed in to smooth out uneven pointer moves: a dt of 0.02 takes 20
        // percent of it, and from 0.1 seconds on it counts in full.
        float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    // Recorded on steps without a drag too, so the first measurement of a new drag covers one step
    // only.
    lastPosition_ = c->AnchoredPosition();
    haveLast_ = true;
}

void ScrollRect::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(content_);
    map.RemapInPlace(viewport_);
    map.RemapInPlace(hBar_);
    map.RemapInPlace(vBar_);
}

}  // namespace kolvar::engine
