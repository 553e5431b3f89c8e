/*
 * Owns the tree of scene objects and drives component hooks through it. Creating or copying an
 * object goes through RefreshActivity, which sets the activity flags, and SyncComponent, which
 * turns flag changes into Awake, OnEnable and OnDisable and queues the first Start. The update
 * passes walk a cached list that is rebuilt when structureVersion_ has moved on. Hooks may change
 * the tree during a walk, so destroyed objects and components go to graveyards, and CollectGarbage
 * frees them when the outermost IterationScope closes.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <typeinfo>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/ILayoutController.h"
#include "platform/inject/TypeName.h"

namespace kolvar::engine {

// Scopes nest; while one is open, raw pointers to destroyed objects and components stay usable,
// and their flags tell that they are dead.
Scene::IterationScope::IterationScope(Scene& scene) : scene_(scene) {
    ++scene_.iterationDepth_;
}

Scene::IterationScope::~IterationScope() {
    if (--scene_.iterationDepth_ == 0) scene_.CollectGarbage();
}

Scene::Scene() : routines_(time_), camera_(*this) {}

Scene::~Scene() {
    // The scene ends like any object: hooks run, mediators are removed. Hooks cannot make new
    // objects now, so the teardown ends.
    tearingDown_ = true;
    while (!roots_.empty()) {
        SceneObject* last = roots_.back().get();
        Destroy(last);
        if (!roots_.empty() && roots_.back().get() == last) roots_.pop_back();  // defensive
    }
    iterationDepth_ = 0;
    CollectGarbage();
}

// Takes the hook as a callable and stops its exceptions here, so one failing component is logged
// and the pass goes on to the next. The call counts as done: a throwing Awake is not repeated.
template <typename F>
void Scene::CallHook(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        base::Log::Error("Component ", inject::TypeName(typeid(component)), " failed in ", hook,
                         ": ", e.what());
    } catch (...) {
        base::Log::Error("Component ", inject::TypeName(typeid(component)), " failed in ", hook);
    }
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject& object) {
    return object.parent_ ? object.parent_->children_ : roots_;
}

void Scene::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    object->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    ++structureVersion_;
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    auto& siblings = SiblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    ++structureVersion_;
    return owned;
}

// Gives null during teardown, or when the parent is dying or belongs to another scene. The object
// is attached before its activity is computed, since that depends on the parent.
SceneObject* Scene::CreateObject(std::string name, SceneObject* parent, bool active) {
    assert(base::MainThread::IsMainThread() && "the scene belongs to the main thread");
    if (tearingDown_) return nullptr;
    if (parent && (parent->dying_ || &parent->GetScene() != this)) {
        base::Log::Warning("CreateObject: parent of ", name, " is being destroyed");
        return nullptr;
    }
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name)));
    SceneObject* raw = owned.get();
    raw->activeSelf_ = active;
    Attach(std::move(owned), parent);
    ++objectCount_;
    if (parent) parent->rect_.MarkLayoutDirty();
    RefreshActivity(*raw);
    return raw;
}

namespace {

void CollectPreOrder(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectPreOrder(*object.Child(i), out);
}

}  // namespace

// Recomputes activeInHierarchy_ from root downwards, then syncs the components of the objects that
// changed. A hook may call this again for another object, so each nesting level uses its own list
// from activityChanged_.
void Scene::RefreshActivity(SceneObject& root) {
    if (root.dying_) return;
    // A deque: growing it for a nested call leaves the outer levels' lists where they are.
    if (activityDepth_ == activityChanged_.size()) activityChanged_.emplace_back();
    std::vector<SceneObject*>& changed = activityChanged_[activityDepth_];
    changed.clear();
    struct Level {
        size_t& depth;
        explicit Level(size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(activityDepth_);
    // Flags first, for the whole subtree, so that every hook sees the final state.
    auto update = [&](auto& self, SceneObject& o) -> void {
        // An object with activeSelf_ true under an inactive parent stays inactive: true && false
        // is false.
        bool want = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
        // When this object keeps its state, the input for its children is unchanged, so the walk
        // stops here.
        if (want == o.activeInHierarchy_) return;
        o.activeInHierarchy_ = want;
        changed.push_back(&o);
        for (auto& child : o.children_) {
            if (!child->dying_) self(self, *child);
        }
    };
    update(update, root);
    if (changed.empty()) return;
    if (wakeBatchDepth_ > 0) {
        // The flags are already set; only the hooks wait until the outermost WakeBatch closes.
        batched_.push_back(root.ObjectHandle());
        return;
    }
    IterationScope scope(*this);
    for (SceneObject* o : changed) {
        if (o->dying_) continue;
        // The size is read anew because a hook can add components; slots of destroyed ones stay as
        // null until the garbage is collected.
        for (size_t i = 0; i < o->components_.size() && !o->dying_; ++i) {
            if (Component* c = o->components_[i].get()) SyncComponent(*c);
        }
    }
}

// Brings one component in line with its object's activity and its own enabled_ flag, calling hooks
// only on a change, so a repeated call does nothing. After a hook the state is tested again,
// because the hook may have destroyed the component or switched it off.
void Scene::SyncComponent(Component& c) {
    if (c.destroying_ || !c.object_ || c.object_->dying_) return;
    SceneObject& o = *c.object_;
    if (wakeBatchDepth_ > 0) {
        batched_.push_back(o.ObjectHandle());
        return;
    }
    IterationScope scope(*this);
    // enabled_ is not tested: a disabled component on an active object gets Awake once, but no
    // OnEnable until it is enabled.
    if (o.activeInHierarchy_ && !c.awake_) {
        c.awake_ = true;
        CallHook(c, "Awake", [&] { c.Awake(); });
        if (c.destroying_ || o.dying_) return;
    }
    bool want = c.awake_ && c.enabled_ && o.activeInHierarchy_;
    if (want == c.live_) return;
    // Set before the hooks, so a nested call made by OnEnable or OnDisable compares against the
    // new state.
    c.live_ = want;
    ++structureVersion_;
    if (want) {
        CallHook(c, "OnEnable", [&] { c.OnEnable(); });
        if (c.destroying_) return;
        if (c.started_) {
            if (c.live_) CallHook(c, "OnEnable", [&] { c.EngineLiveChanged(true); });
        } else {
            QueueStart(c);
        }
    } else {
        if (c.started_) CallHook(c, "OnDisable", [&] { c.EngineLiveChanged(false); });
        if (c.destroying_) return;
        CallHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Scene::QueueStart(Component& c) {
    // Switching a component off and on before the start pass must not queue it twice.
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(c.ComponentHandle());
}

void Scene::SyncSubtree(SceneObject& object) {
    if (object.dying_) return;
    // Taken first: a hook that destroys an object would otherwise shift the siblings under the
    // walk and leave one asleep.
    std::vector<SceneObject*> subtree;
    CollectPreOrder(object, subtree);
    IterationScope scope(*this);
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size() && !o->dying_; ++i) {
            if (Component* c = o->components_[i].get()) SyncComponent(*c);
        }
    }
}

Scene::WakeBatch::WakeBatch(Scene& scene) : scene_(scene) {
    ++scene_.wakeBatchDepth_;
}

Scene::WakeBatch::~WakeBatch() {
    if (--scene_.wakeBatchDepth_ > 0) return;
    std::vector<base::Handle<SceneObject>> batched;
    // Swapped out first, because hooks can open batches of their own and fill batched_ again while
    // this loop runs.
    batched.swap(scene_.batched_);
    IterationScope scope(scene_);
    for (auto& handle : batched) {
        if (SceneObject* o = handle.Get()) scene_.SyncSubtree(*o);
    }
}

// Works in steps over the whole subtree, and their order matters: mark as dying, detach, run the
// disable hooks, run the destroy hooks, then stop routines and invalidate. Invalidate comes last,
// after the hooks have run. The memory goes to the graveyard, as callers up the stack may still
// hold pointers.
void Scene::Destroy(SceneObject* object) {
    assert(base::MainThread::IsMainThread() && "the scene belongs to the main thread");
    if (!object || object->dying_ || &object->GetScene() != this) return;
    IterationScope scope(*this);
    std::vector<SceneObject*> subtree;
    CollectPreOrder(*object, subtree);
    // Marked for the whole subtree before any hook, so a hook that calls Destroy on a part of it
    // returns at once.
    for (SceneObject* o : subtree) o->dying_ = true;

    // Leaves its parent at once: child counts drop before any hook runs.
    SceneObject* parent = object->parent_;
    std::unique_ptr<SceneObject> owned = Detach(*object);
    if (parent) parent->rect_.MarkLayoutDirty();

    for (SceneObject* o : subtree) {
        for (auto& slot : o->components_) {
            Component* c = slot.get();
            if (!c) continue;
            // Kept because the next loop clears live_, while EngineDestroying needs to know
            // whether the component was live.
            c->wasLive_ = c->live_;
        }
    }
    // Disable hooks of what was active, then destroy hooks, both pre-order.
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c || !c->live_) continue;
            c->live_ = false;
            CallHook(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Skips a component that Destroy(Component*) is already taking down, such as one whose
            // own hook destroyed the object.
            if (!c || c->destroying_) continue;
            c->destroying_ = true;
            CallHook(*c, "OnDestroy", [&] { c->EngineDestroying(c->wasLive_); });
            if (c->awake_) CallHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& slot : o->components_) {
            if (!slot) continue;
            routines_.StopAll(*slot);
            slot->Invalidate();
        }
        routines_.StopAll(*o);
        o->rect_.Invalidate();
        o->Invalidate();
        o->activeInHierarchy_ = false;
    }
    // Clamped because the counter is unsigned: 2 − 3 would wrap to a huge number.
    objectCount_ -= std::min(objectCount_, subtree.size());
    if (owned) graveyard_.push_back(std::move(owned));
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_ || !component->object_ || component->object_->dying_)
        return;
    SceneObject& o = *component->object_;
    if (&o.GetScene() != this) return;
    IterationScope scope(*this);
    Component& c = *component;
    bool wasLive = c.live_;
    c.destroying_ = true;
    ++structureVersion_;
    if (wasLive) {
        c.live_ = false;
        CallHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
    CallHook(c, "OnDestroy", [&] { c.EngineDestroying(wasLive); });
    if (c.awake_) CallHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    routines_.StopAll(c);
    c.Invalidate();
    for (auto& slot : o.components_) {
        if (slot.get() == &c) {
            // Moving the pointer out leaves a null slot, so loops running over components_ by
            // index do not skip a neighbour.
            componentGraveyard_.push_back(std::move(slot));
            break;
        }
    }
    // The flag keeps an object from being listed twice when it loses several components.
    if (!o.hasEmptySlots_) {
        o.hasEmptySlots_ = true;
        objectsWithEmptySlots_.push_back(o.ObjectHandle());
    }
}

void Scene::CollectGarbage() {
    if (iterationDepth_ > 0) return;
    ++iterationDepth_;  // destructors of user components must not re-enter the collection
    while (!graveyard_.empty()) graveyard_.pop_back();
    while (!componentGraveyard_.empty()) componentGraveyard_.pop_back();
    for (auto& handle : objectsWithEmptySlots_) {
        if (SceneObject* o = handle.Get()) {
            // No scope is open now, so closing the gaps shifts nothing under a walk.
            std::erase_if(o->components_, [](const auto& p) { return p == nullptr; });
            o->hasEmptySlots_ = false;
        }
    }
    objectsWithEmptySlots_.clear();
    --iterationDepth_;
}

// Copies one object with its components and then its children. The top copy is parked in
// pendingCopyRoot_, outside the scene, until Copy attaches it; deeper ones hang under their copied
// parent at once. map records each object, rectangle and cloned component with its counterpart.
SceneObject* Scene::CopyTree(const SceneObject& source, SceneObject* parent, CopyMap& map,
                             std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, source.name_));
    SceneObject* copy = owned.get();
    copy->tag_ = source.tag_;
    copy->activeSelf_ = source.activeSelf_;
    copy->rect_.CopyLayoutFrom(source.rect_);
    map.Add(const_cast<SceneObject&>(source), *copy);
    map.Add(const_cast<RectTransform&>(source.rect_), copy->rect_);
    pairs.emplace_back(&source, copy);
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        pendingCopyRoot_ = std::move(owned);
    }
    ++objectCount_;
    for (const auto& slot : source.components_) {
        const Component* c = slot.get();
        if (!c || c->destroying_) continue;
        const Component& original = *c;
        std::unique_ptr<Component> clone;
        try {
            clone = c->Clone();
        } catch (const std::exception& e) {
            base::Log::Error("Copy: cloning ", inject::TypeName(typeid(original)),
                             " failed: ", e.what());
        }
        // Also reached after a throwing Clone; the component is left out and the rest of the
        // object is still copied.
        if (!clone) {
            base::Log::Warning("Copy: component ", inject::TypeName(typeid(original)), " of ",
                               source.name_, " cannot be copied");
            continue;
        }
        Component* raw = clone.get();
        raw->object_ = copy;
        copy->components_.push_back(std::move(clone));
        map.Add(const_cast<Component&>(*c), *raw);
        raw->EngineAttached();
    }
    // Children as they are now; the copy is not attached yet, so it never copies itself.
    for (const auto& child : source.children_) {
        if (!child->dying_) CopyTree(*child, copy, map, pairs);
    }
    return copy;
}

// Builds the copy outside the scene, redirects its references, then attaches and wakes it. Null
// for a dying or foreign source or parent, and during teardown.
SceneObject* Scene::Copy(const SceneObject& source, SceneObject* parent) {
    assert(base::MainThread::IsMainThread() && "the scene belongs to the main thread");
    if (tearingDown_ || source.dying_ || &source.GetScene() != this) return nullptr;
    if (parent && (parent->dying_ || &parent->GetScene() != this)) return nullptr;
    IterationScope scope(*this);
    // Declared after the scope, so it closes first: the copy's hooks run while destroyed objects
    // are still kept in memory.
    WakeBatch batch(*this);
    CopyMap map;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    CopyTree(source, nullptr, map, pairs);
    std::unique_ptr<SceneObject> top = std::move(pendingCopyRoot_);
    SceneObject* raw = top.get();
    // Waits until the whole tree is copied, since a component may refer to an object that comes
    // later in it.
    for (auto& [original, copy] : pairs) {
        for (auto& slot : copy->components_) {
            Component* c = slot.get();
            CallHook(*c, "RemapReferences", [&] { c->RemapReferences(map); });
        }
    }
    Attach(std::move(top), parent);
    if (parent) parent->rect_.MarkLayoutDirty();
    raw->rect_.MarkLayoutDirty();
    // Under the open batch this sets the flags and notes the object; Awake and OnEnable come when
    // the batch closes.
    RefreshActivity(*raw);
    return raw;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    auto search = [&](auto& self, const SceneObject& o) -> SceneObject* {
        // An inactive object hides its whole subtree from the search; among equal names the first
        // in pre-order wins.
        if (o.dying_ || !o.activeInHierarchy_) return nullptr;
        if (o.name_ == name) return const_cast<SceneObject*>(&o);
        for (const auto& child : o.children_) {
            if (SceneObject* found = self(self, *child)) return found;
        }
        return nullptr;
    };
    for (const auto& root : roots_) {
        if (SceneObject* found = search(search, *root)) return found;
    }
    return nullptr;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // /menu/panel/title gives first = menu and rest = panel/title; menu alone or menu/ leaves rest
    // empty and matches the root itself.
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : roots_) {
        if (root->dying_ || root->name_ != first) continue;
        if (rest.empty()) return root.get();
        if (SceneObject* found = root->FindChild(rest)) return found;
    }
    return nullptr;
}

// Lists objects in pre-order, inactive ones included; SetPaused and Quit filter while walking.
void Scene::RebuildOrder() {
    order_.clear();
    auto add = [&](auto& self, SceneObject& o) -> void {
        order_.push_back(&o);
        for (auto& child : o.children_) self(self, *child);
    };
    for (auto& root : roots_) add(add, *root);
    orderVersion_ = structureVersion_;
}

void Scene::RunStartPass() {
    IterationScope scope(*this);
    // Components made during this pass are appended and start later in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        if (!c) continue;
        // Cleared before the test, so that a component dropped below can be queued again by
        // SyncComponent when it goes live.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->destroying_) continue;
        c->started_ = true;
        // The frame list holds started components only, so it has to be rebuilt.
        ++structureVersion_;
        CallHook(*c, "Start", [&] { c->EngineStarting(); });
        if (c->destroying_ || !c->live_) continue;
        CallHook(*c, "Start", [&] { c->Start(); });
    }
    pendingStart_.clear();
}

// Saves the update passes from walking the tree each time: live, started components in pre-order,
// parents first.
void Scene::RebuildFrameList() {
    frameList_.clear();
    auto add = [&](auto& self, SceneObject& o) -> void {
        if (o.dying_ || !o.activeInHierarchy_) return;
        for (auto& slot : o.components_) {
            Component* c = slot.get();
            if (c && c->live_ && c->started_ && !c->destroying_) frameList_.push_back(c);
        }
        for (auto& child : o.children_) self(self, *child);
    };
    for (auto& root : roots_) add(add, *root);
    frameListVersion_ = structureVersion_;
}

void Scene::RunUpdatePass() {
    IterationScope scope(*this);
    if (frameListVersion_ != structureVersion_) RebuildFrameList();
    // The list stays as it is during the pass; what was destroyed meanwhile keeps its memory
    // until the scope ends and is skipped by its flags.
    for (size_t n = 0; n < frameList_.size(); ++n) {
        Component* c = frameList_[n];
        if (!c->live_ || c->destroying_) continue;
        CallHook(*c, "Update", [&] { c->Update(); });
        if (c->engineFrameHooks_ && c->live_ && !c->destroying_) {
            CallHook(*c, "Update", [&] { c->EngineUpdate(); });
        }
    }
}

void Scene::RunLateUpdatePass() {
    IterationScope scope(*this);
    // Update hooks may have raised the version; a component disabled there is then gone from this
    // pass's list.
    if (frameListVersion_ != structureVersion_) RebuildFrameList();
    for (size_t n = 0; n < frameList_.size(); ++n) {
        Component* c = frameList_[n];
        if (!c->live_ || c->destroying_) continue;
        CallHook(*c, "LateUpdate", [&] { c->LateUpdate(); });
        if (c->engineFrameHooks_ && c->live_ && !c->destroying_) {
            CallHook(*c, "LateUpdate", [&] { c->EngineLateUpdate(); });
        }
    }
}

void Scene::SetPaused(bool paused) {
    // Set first, so the hooks already find the new value. A repeated value is not filtered and
    // calls them again.
    paused_ = paused;
    IterationScope scope(*this);
    if (orderVersion_ != structureVersion_) RebuildOrder();
    for (size_t n = 0; n < order_.size(); ++n) {
        SceneObject* o = order_[n];
        if (o->dying_ || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c || !c->live_) continue;
            CallHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
            if (c->engineFrameHooks_ && c->live_ && !c->destroying_) {
                CallHook(*c, "OnApplicationPause", [&] { c->EnginePause(paused); });
            }
        }
    }
}

void Scene::Quit() {
    if (quit_) return;
    // Set before the hooks, so a Quit called from one of them returns at once.
    quit_ = true;
    IterationScope scope(*this);
    if (orderVersion_ != structureVersion_) RebuildOrder();
    for (size_t n = 0; n < order_.size(); ++n) {
        SceneObject* o = order_[n];
        if (o->dying_ || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c && c->live_) CallHook(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    }
}

void Scene::SetScreenSize(int width, int height) {
    // With 1920 × 1080 stored, the same size again or a width of 0 changes nothing, while 1080 ×
    // 1920 marks the tree.
    if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
    screenWidth_ = width;
    screenHeight_ = height;
    // Every layout may depend on the screen through the root canvas.
    auto mark = [&](auto& self, SceneObject& o) -> void {
        o.rect_.MarkLayoutDirty();
        for (auto& child : o.children_) self(self, *child);
    };
    for (auto& root : roots_) mark(mark, *root);
}

}  // namespace kolvar::engine
