/*
 * Connects a component to its scene: enabling and routines are passed on through the owning
 * object, and most calls tolerate having no owner yet.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

// The frame-hook request is copied too, since a derived copy constructor need not ask again. Owner
// and lifecycle flags start fresh.
Component::Component(const Component& other)
    : base::Trackable(), enabled_(other.enabled_), engineFrameHooks_(other.engineFrameHooks_) {}

Component::~Component() = default;

Scene& Component::GetScene() const {
    return object_->GetScene();
}

RectTransform& Component::Rect() const {
    return object_->Rect();
}

void Component::SetEnabled(bool enabled) {
    // Repeated values stop here, and nothing changes once destruction has begun. Before attachment
    // only the flag is stored.
    if (enabled == enabled_ || destroying_ || (object_ && object_->IsDestroying())) return;
    enabled_ = enabled;
    if (object_) object_->GetScene().SyncComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object_ || destroying_) return {};
    return GetScene().Routines().Start(HandleOf<base::Trackable>(this), std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    if (object_) GetScene().Routines().Stop(routine);
}

void Component::StopAllRoutines() {
    if (object_) GetScene().Routines().StopAll(*this);
}

}  // namespace kolvar::engine
