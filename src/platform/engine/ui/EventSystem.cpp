/*
 * Turns queued input into pointer calls on scene components. A press raycasts the scene, takes the
 * topmost graphic and walks up from it to find who handles click, down, drag and enter; those
 * targets are kept as handles until release. Drag and up calls go to the kept targets wherever the
 * pointer is by then, while a click also needs the release to land on the same handler. One press
 * is tracked at a time, and wheel events raycast afresh.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/Mask.h"

namespace kolvar::engine {
namespace {

// The nearest object, from o upwards, with an active and enabled component of handler kind H.
template <typename H>
SceneObject* FindHandler(SceneObject* o) {
    for (; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (c && !c->IsDestroying() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return o;
        }
    }
    return nullptr;
}

// Any one of the three drag interfaces is enough to claim the drag, so a single object gets its
// begin, move and end calls, and its parents get none.
SceneObject* FindDragHandler(SceneObject* o) {
    for (; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<IBeginDragHandler*>(c) || dynamic_cast<IDragHandler*>(c) ||
                dynamic_cast<IEndDragHandler*>(c))
                return o;
        }
    }
    return nullptr;
}

// Calls f on every active and enabled handler of kind H on the object.
template <typename H, typename F>
void Send(SceneObject* o, F&& f) {
    if (!o || o->IsDestroying()) return;
    // A handler may destroy the object it sits on. The handle then tests false and ends the loop
    // before o is touched again.
    base::Handle<SceneObject> alive = o->ObjectHandle();
    for (size_t i = 0; alive && i < o->ComponentCount(); ++i) {
        Component* c = o->ComponentAt(i);
        if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) {
            // A throwing handler is logged and passed over, so the remaining handlers and the
            // resets in Up still run.
            try {
                f(*h);
            } catch (const std::exception& e) {
                base::Log::Error("Pointer handler failed: ", e.what());
            } catch (...) {
                base::Log::Error("Pointer handler failed");
            }
        }
    }
}

// The index is the object's place in the walk. Graphics on one object share it.
struct Candidate {
    Graphic* graphic;
    int order;
    size_t index;
};

// Walks the scene in hierarchy order, carrying the nearest canvas's order and whether a canvas
// group above lets rays through, and keeps the graphics that contain the point.
void Collect(SceneObject& o, Vector2 screen, int order, bool haveCanvas,
             std::vector<Candidate>& out, size_t& index) {
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    if (Canvas* c = o.CanvasHere(); c && c->IsActiveAndEnabled()) {
        order = c->EffectiveSortingOrder();
        haveCanvas = true;
    }
    // Returning here leaves out the children as well as this object.
    if (CanvasGroup* g = o.Find<CanvasGroup>();
        g && g->IsActiveAndEnabled() && !g->BlocksRaycasts())
        return;
    if (haveCanvas) {
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(o.ComponentAt(i));
            if (!g || g->IsDestroying() || !g->IsActiveAndEnabled() || !g->RaycastTarget())
                continue;
            if (g->HitTest(screen)) out.push_back({g, order, index});
        }
    }
    // Counted before the children are visited, so a child ranks above its parent and a later
    // sibling above an earlier one.
    ++index;
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (SceneObject* c = o.Child(i)) Collect(*c, screen, order, haveCanvas, out, index);
}

}  // namespace

EventSystem::EventSystem(Scene& scene) : scene_(scene) {}

EventSystem::~EventSystem() {
    Detach();
}

void EventSystem::Attach(FrameLoop& loop, InputQueue& queue) {
    // Drops an earlier hook so that input isn't handled twice. The new hook keeps a reference to
    // the queue, which must outlive it.
    Detach();
    loop_ = &loop;
    hook_ = loop.AddHook(FramePhase::Input, [this, &queue](const FrameInfo&) {
        std::vector<InputEvent> events = queue.Drain();
        // Updated before any handler runs, so handlers that read InputState see this frame's
        // input.
        InputState::Current().BeginFrame(events);
        scene_.SetBackKeyHeld(InputState::Current().BackHeld());
        ProcessFrame(events);
    });
}

void EventSystem::Detach() {
    if (loop_) loop_->RemoveHook(hook_);
    loop_ = nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<Candidate> hits;
    size_t index = 0;
    for (size_t i = 0; i < scene_.RootCount(); ++i)
        if (SceneObject* r = scene_.Root(i)) Collect(*r, screen, 0, false, hits, index);
    // Topmost first. Order 0 index 7, order 5 index 2 and order 5 index 4 come out as 5/4, 5/2,
    // 0/7.
    std::stable_sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<Graphic*> out;
    for (const Candidate& c : hits)
        if (Mask::PassesMasks(*c.graphic->Object(), screen)) out.push_back(c.graphic);
    return out;
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

PointerEventData EventSystem::Data(Vector2 p) const {
    PointerEventData d;
    d.position = p;
    d.pressPosition = pressPosition_;
    // Measured from the last position, so callers update lastPosition_ only after sending.
    d.delta = p - lastPosition_;
    d.pressed = clickTarget_ ? clickTarget_ : downTarget_;
    d.hit = pressHit_;
    d.dragging = dragging_;
    return d;
}

void EventSystem::ProcessFrame(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        Vector2 p{e.x, e.y};
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                if (held_) Up(lastPosition_);  // a lost release: end the old press first
                Down(p);
                break;
            case InputEvent::Type::PointerMove:
                if (held_)
                    Move(p);
                else
                    lastPosition_ = p;
                break;
            case InputEvent::Type::PointerUp:
                if (held_) Up(p);
                break;
            case InputEvent::Type::Wheel:
                Wheel(p, e.wheel);
                break;
            default:
                break;
        }
    }
}

void EventSystem::Down(Vector2 p) {
    held_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = p;
    Graphic* hit = Raycast(p);
    SceneObject* hitObject = hit ? hit->Object() : nullptr;
    pressHit_ = hitObject ? hitObject->ObjectHandle() : base::Handle<SceneObject>();
    auto handleOf = [](SceneObject* o) {
        return o ? o->ObjectHandle() : base::Handle<SceneObject>();
    };
    clickTarget_ = handleOf(FindHandler<IPointerClickHandler>(hitObject));
    downTarget_ = handleOf(FindHandler<IPointerDownHandler>(hitObject));
    dragTarget_ = handleOf(FindDragHandler(hitObject));
    entered_ = handleOf(FindHandler<IPointerEnterHandler>(hitObject));
    // Built after the targets are stored, because Data reads them.
    PointerEventData d = Data(p);
    Send<IPointerEnterHandler>(entered_.Get(),
                               [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    Send<IPointerDownHandler>(downTarget_.Get(),
                              [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Vector2 p) {
    // The distance is taken from the press point, not the last move, so slow movement adds up to a
    // drag. The move that starts it sends both begin and drag.
    if (!dragging_ && dragTarget_ && (p - pressPosition_).Length() > kDragThreshold) {
        dragging_ = true;
        PointerEventData d = Data(p);
        Send<IBeginDragHandler>(dragTarget_.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    if (dragging_) {
        PointerEventData d = Data(p);
        Send<IDragHandler>(dragTarget_.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
    lastPosition_ = p;
}

void EventSystem::Up(Vector2 p) {
    // A release away from the last known point counts as a move first; it can start a drag and so
    // rule out the click.
    if (p != lastPosition_) Move(p);
    PointerEventData d = Data(p);
    Send<IPointerUpHandler>(downTarget_.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (!dragging_ && clickTarget_) {
        Graphic* hit = Raycast(p);
        SceneObject* releaseTarget =
            FindHandler<IPointerClickHandler>(hit ? hit->Object() : nullptr);
        // Handlers are compared, not graphics: pressing a button's label and releasing on its icon
        // still clicks the button.
        if (releaseTarget && releaseTarget == clickTarget_.Get())
            Send<IPointerClickHandler>(clickTarget_.Get(),
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (dragging_)
        Send<IEndDragHandler>(dragTarget_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    Send<IPointerExitHandler>(FindHandler<IPointerExitHandler>(pressHit_.Get()),
                              [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Cleared only after the sends above, which need the targets and the drag flag.
    held_ = false;
    dragging_ = false;
    pressHit_ = downTarget_ = clickTarget_ = dragTarget_ = entered_ = {};
    lastPosition_ = p;
}

void EventSystem::Wheel(Vector2 p, Vector2 notches) {
    if (notches == Vector2{}) return;
    Graphic* hit = Raycast(p);
    // The nearest scroll handler takes the wheel, so a list inside a scrolling page scrolls and
    // the page doesn't.
    SceneObject* target = FindHandler<IScrollHandler>(hit ? hit->Object() : nullptr);
    if (!target) return;
    PointerEventData d = Data(p);
    d.wheel = notches;
    Send<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
}

}  // namespace kolvar::engine
