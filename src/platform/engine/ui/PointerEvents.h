#pragma once
// Pointer events for UI elements. A component handles a kind of event by deriving from its
// handler interface; the event system gives each event to the nearest object, from the hit
// upwards, that has an enabled handler of that kind.

#include "platform/base/Handle.h"
#include "platform/engine/Vector.h"

namespace kolvar::engine {

class SceneObject;

struct PointerEventData {
    Vector2 position;                   // screen pixels, origin bottom-left
    Vector2 pressPosition;              // where the pointer went down
    Vector2 delta;                      // movement since the previous frame
    base::Handle<SceneObject> pressed;  // the object that took the down
    base::Handle<SceneObject> hit;      // the raycast hit now (may be empty)
    bool dragging = false;
    Vector2 wheel;  // a wheel event's notches: x to the right, y away from the user
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// The wheel turned over the element (the nearest handler from the top-most hit upwards).
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};

}  // namespace kolvar::engine
