#pragma once
// Delivers the one pointer to UI elements. Each frame's input phase drains the input queue,
// updates the polled input state and the scene's back key, then turns pointer events into
// element events: enter and down at the press (to the nearest handler of each kind from the
// top-most raycast target upwards), a drag on the nearest drag handler once the pointer has
// moved more than 10 px, and at the release up, then click (unless a drag began, and only when
// the release is over the element that took the press), then end-drag, then exit. A wheel turn
// goes to the nearest scroll handler from the top-most raycast target under the pointer.

#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Vector.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/PointerEvents.h"

namespace kolvar::engine {

class Graphic;
class Scene;
class SceneObject;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Runs in the loop's input phase, draining the queue.
    void Attach(FrameLoop& loop, InputQueue& queue = InputQueue::Default());
    void Detach();

    // One frame's input, in order (the input phase does this).
    void ProcessFrame(const std::vector<InputEvent>& events);

    // The top-most raycast target at a screen point, or null.
    Graphic* Raycast(Vector2 screen) const;
    // Every raycast target at the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;

    bool PointerHeld() const { return held_; }
    bool Dragging() const { return dragging_; }
    SceneObject* PressedObject() const { return clickTarget_.Get(); }

private:
    void Down(Vector2 p);
    void Move(Vector2 p);
    void Up(Vector2 p);
    void Wheel(Vector2 p, Vector2 notches);
    PointerEventData Data(Vector2 p) const;

    Scene& scene_;
    FrameLoop* loop_ = nullptr;
    FrameLoop::HookId hook_ = 0;

    bool held_ = false;
    bool dragging_ = false;
    Vector2 pressPosition_{}, lastPosition_{};
    base::Handle<SceneObject> pressHit_, downTarget_, clickTarget_, dragTarget_, entered_;
};

}  // namespace kolvar::engine
