/*
 * Passes the engine's hooks on to mediation. Start, activity and destruction go through
 * ViewLifecycle, with registered_ as the gate, while frame and pause hooks go straight to the
 * mediator if there is one.
 */
#include "platform/engine/View.h"

#include "platform/engine/SceneObject.h"
#include "platform/inject/Mediator.h"

namespace kolvar::engine {

View::View(const View& other) : base::Trackable(), Component(other), inject::IView(other) {
    // registered_ is not copied either: it begins false, so the copy must go through its own
    // start.
    SetViewMediator(nullptr);
}

inject::INode* View::ViewNode() const {
    return Object();
}

bool View::ViewActiveInHierarchy() const {
    return IsActiveAndEnabled();
}

void View::EngineStarting() {
    registered_ = true;
    inject::ViewLifecycle::Started(*this);
}

void View::EngineLiveChanged(bool live) {
    // Activity changes that come before the start are dropped.
    if (!registered_) return;
    if (live) {
        inject::ViewLifecycle::Enabled(*this);
    } else {
        inject::ViewLifecycle::Disabled(*this);
    }
}

void View::EngineDestroying(bool wasLive) {
    if (!registered_) return;
    // Cleared before the call, so a nested or repeated destroy hook returns early.
    registered_ = false;
    inject::ViewLifecycle::Destroyed(*this, wasLive);
}

void View::EngineUpdate() {
    if (inject::Mediator* m = ViewMediator(); m && IsActiveAndEnabled()) m->Update();
}

void View::EngineLateUpdate() {
    if (inject::Mediator* m = ViewMediator(); m && IsActiveAndEnabled()) m->LateUpdate();
}

void View::EnginePause(bool paused) {
    if (inject::Mediator* m = ViewMediator(); m && IsActiveAndEnabled())
        m->OnApplicationPause(paused);
}

}  // namespace kolvar::engine
