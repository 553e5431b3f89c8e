#pragma once
// Base of everything that lives on a scene object. The scene owns objects, objects own their
// components. Lifecycle, in order: Awake the first time the object is active in the hierarchy
// (inside the creating call when it is active then); OnEnable on every change to active and
// enabled; Start at the next start pass, before the first Update; Update and LateUpdate every
// frame while active and enabled; OnDisable on every change away; OnDestroy last.
//
// Copying a subtree (Scene::Copy) needs Clone(); derive from Cloneable<Derived, Base> to get it
// from the copy constructor. References to other objects or components are remapped in
// RemapReferences, after the whole copy exists and before any copy wakes.

#include <memory>
#include <string>

#include "platform/base/Handle.h"
#include "platform/engine/CopyMap.h"

namespace kolvar::engine {

class SceneObject;
class Scene;
class RectTransform;
class Routine;
class RoutineHandle;

class Component : public virtual base::Trackable {
public:
    Component() = default;
    // Copies what the user set (the enabled flag); never the lifecycle state or the owner.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject* Object() const { return object_; }
    Scene& GetScene() const;
    RectTransform& Rect() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and the object active in the hierarchy, as the hooks last reported it.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsAwake() const { return awake_; }
    bool IsStarted() const { return started_; }
    bool IsDestroying() const { return destroying_; }

    base::Handle<Component> ComponentHandle() { return HandleOf<Component>(this); }

    // Routines hosted by this component; they end when it is destroyed, not when it is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // A fresh copy for Scene::Copy; null means the type cannot be copied (logged, skipped).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Points references into the copied subtree at the copies.
    virtual void RemapReferences(const CopyMap& /*map*/) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Engine-side hooks for the engine's own base classes (views, canvases); user components use
    // the hooks above. The per-frame ones run only for classes that ask for them.
    void WantEngineFrameHooks() { engineFrameHooks_ = true; }
    virtual void EngineAttached() {}
    virtual void EngineStarting() {}
    // A change of IsActiveAndEnabled() after start, outside destruction.
    virtual void EngineLiveChanged(bool /*live*/) {}
    // Inside destruction, before OnDestroy.
    virtual void EngineDestroying(bool /*wasLive*/) {}
    virtual void EngineUpdate() {}
    virtual void EngineLateUpdate() {}
    virtual void EnginePause(bool /*paused*/) {}

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    bool wasLive_ = false;
    bool engineFrameHooks_ = false;
};

// Gives Derived a Clone() made with its copy constructor.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace kolvar::engine
