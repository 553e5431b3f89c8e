#pragma once
// A named object of the scene: active flag, parent, ordered children, one rectangle and its
// components. Made, copied and destroyed through its Scene, which owns it; it owns its children
// and its components. While an object is being destroyed every operation on it is ignored.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::engine {

class Scene;
class Canvas;
class CanvasScaler;

class SceneObject : public virtual base::Trackable, public inject::INode {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    Scene& GetScene() const { return *scene_; }
    base::Handle<SceneObject> ObjectHandle() { return HandleOf<SceneObject>(this); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroying() const { return dying_; }
    // There is one scene, so nothing is ever unloaded; kept for callers that ask for it.
    void KeepAcrossSceneLoads() {}

    // Hierarchy. The parent of a root is null.
    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // Index among the parent's children (or among the roots).
    int SiblingIndex() const;
    // Clamped into range; later siblings draw on top.
    void SetSiblingIndex(int index);
    void MoveToFirst() { SetSiblingIndex(0); }
    void MoveToLast();
    // keepWorld: keep the world position, rotation and scale; else keep the local layout. Null
    // makes the object a root (the last). False when refused (a cycle, a dying object).
    bool SetParent(SceneObject* parent, bool keepWorld = false);
    bool IsDescendantOf(const SceneObject& ancestor) const;
    // "TitlePanel/MessageText": a path of child names below this object; first match per step.
    SceneObject* FindChild(std::string_view path) const;

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    // Components, matched by exact type (a subclass is a different type).
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        return AddComponent(std::move(owned)) ? raw : nullptr;
    }
    // Takes ownership; false (and the component freed) when the object is dying.
    bool AddComponent(std::unique_ptr<Component> component);
    size_t ComponentCount() const { return components_.size(); }
    // May be null for a slot whose component was destroyed during the current frame.
    Component* ComponentAt(size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

    template <typename T>
    T* Find() const {
        for (const auto& c : components_) {
            if (T* t = Exactly<T>(c.get())) return t;
        }
        return nullptr;
    }
    // This object first, then its descendants in pre-order; inactive objects are skipped (with
    // their subtrees) unless includeInactive.
    template <typename T>
    T* FindInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = Find<T>()) return found;
        for (const auto& child : children_) {
            if (child->dying_) continue;
            if (T* found = child->FindInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (T* t = Exactly<T>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_) {
            if (!child->dying_) child->FindAllInChildren<T>(out, includeInactive);
        }
    }
    // This object first, then its ancestors.
    template <typename T>
    T* FindInParents(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (T* found = o->Find<T>()) return found;
        }
        return nullptr;
    }
    // Components of any type implementing I (an interface or a base class), this object and its
    // descendants, pre-order.
    template <typename I>
    void FindAllImplementing(std::vector<I*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (!c || c->destroying_) continue;
            if (I* i = dynamic_cast<I*>(c.get())) out.push_back(i);
        }
        for (const auto& child : children_) {
            if (!child->dying_) child->FindAllImplementing<I>(out, includeInactive);
        }
    }

    // The canvas component on this object, if any, and its scaler.
    Canvas* CanvasHere() const { return canvas_; }
    CanvasScaler* ScalerHere() const { return scaler_; }
    // Depth below its root (a root is 0).
    int Depth() const;

    // inject::INode
    inject::INode* ParentNode() const override { return parent_; }
    void VisitViews(const std::function<void(inject::IView&)>& visit) override;

private:
    friend class Scene;
    friend class Canvas;
    friend class CanvasScaler;

    // The component when its dynamic type is exactly T (and it is not being destroyed).
    template <typename T>
    static T* Exactly(Component* c) {
        if (!c || c->destroying_) return nullptr;
        const Component& ref = *c;
        return typeid(ref) == typeid(T) ? dynamic_cast<T*>(c) : nullptr;
    }

    SceneObject(Scene& scene, std::string name);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dying_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool hasEmptySlots_ = false;
    Canvas* canvas_ = nullptr;
    CanvasScaler* scaler_ = nullptr;
    RectTransform rect_;
};

// Every component under root (root included) that implements I, in pre-order.
template <typename I>
std::vector<I*> FindAllImplementing(const SceneObject& root, bool includeInactive = false) {
    std::vector<I*> out;
    root.FindAllImplementing<I>(out, includeInactive);
    return out;
}

}  // namespace kolvar::engine
