/*
 * Implements the object tree behind the scene: renaming, activation, reordering, reparenting, path
 * lookup and attaching components. Changes to the tree are made on the owning lists, held by the
 * parent or, for a root, by the scene. The scene is then told, so that it can refresh activity or
 * notice the new structure, and the affected rectangles are marked for layout. The mutators check
 * the dying flag first and leave a dying object unchanged.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Scene.h"

namespace kolvar::engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), rect_(*this) {}

SceneObject::~SceneObject() {
    // Components go before the children, mirroring the order they were made in.
    components_.clear();
    children_.clear();
}

void SceneObject::SetName(std::string name) {
    if (!dying_) name_ = std::move(name);
}

void SceneObject::SetTag(std::string tag) {
    if (!dying_) tag_ = std::move(tag);
}

void SceneObject::SetActive(bool active) {
    // Compares the object's own flag, not its activity in the hierarchy, so a change under an
    // inactive parent is still recorded.
    if (dying_ || active == activeSelf_) return;
    activeSelf_ = active;
    rect_.MarkLayoutDirty();
    scene_->RefreshActivity(*this);
}

int SceneObject::SiblingIndex() const {
    if (dying_) return -1;
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    if (dying_) return;
    auto& siblings = scene_->SiblingsOf(*this);
    int current = SiblingIndex();
    if (current < 0) return;
    int last = static_cast<int>(siblings.size()) - 1;
    // The object was found in the list, so last is at least 0 and the clamp range is valid.
    index = std::clamp(index, 0, last);
    if (index == current) return;
    auto first = siblings.begin();
    if (index < current) {
        // Moving D from 3 to 1 in A B C D rotates the range B C D, giving A D B C; the others keep
        // their relative order.
        std::rotate(first + index, first + current, first + current + 1);
    } else {
        // Moving B from 1 to 3 in A B C D rotates the range B C D the other way, giving A C D B.
        std::rotate(first + current, first + current + 1, first + index + 1);
    }
    scene_->NoteStructureChanged();
    if (parent_) parent_->rect_.MarkLayoutDirty();
}

void SceneObject::MoveToLast() {
    if (dying_) return;
    SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(*this).size()) - 1);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

bool SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (dying_ || (parent && parent->dying_)) return false;
    // Refuses itself or a descendant as parent, since either would make the tree a cycle with no
    // root.
    if (parent == this || (parent && parent->IsDescendantOf(*this))) return false;
    if (parent && &parent->GetScene() != scene_) return false;
    // Already in place counts as success, and the sibling position is left as it was.
    if (parent == parent_) return true;

    // World values depend on the chain of parents, so they are read before the object leaves the
    // old one.
    Vector3 worldPosition;
    float worldRotation = 0;
    Vector3 worldScale;
    if (keepWorld) {
        worldPosition = rect_.WorldPosition();
        worldRotation = rect_.WorldRotation();
        worldScale = rect_.LossyScale();
    }
    if (parent_) parent_->rect_.MarkLayoutDirty();
    // The returned pointer owns this object; it must go on to Attach, because dropping it would
    // delete the object in the middle of this call.
    auto owned = scene_->Detach(*this);
    scene_->Attach(std::move(owned), parent);
    if (keepWorld) {
        float parentRotation = parent ? parent->rect_.WorldRotation() : 0.0f;
        Vector3 parentScale = parent ? parent->rect_.LossyScale() : Vector3{1, 1, 1};
        // A world scale of 3 under a parent scale of 2 gives a local 1.5; under a parent scale of
        // 0 the world value is used as it is.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        rect_.SetLocalRotation(worldRotation - parentRotation);
        rect_.SetLocalScale(Vector3{divide(worldScale.x, parentScale.x),
                                    divide(worldScale.y, parentScale.y),
                                    divide(worldScale.z, parentScale.z)});
        rect_.SetWorldPosition(worldPosition);
    }
    scene_->NoteStructureChanged();
    rect_.MarkLayoutDirty();
    scene_->RefreshActivity(*this);
    return true;
}

// Empty steps are skipped, so "A//B" equals "A/B", while an empty path or "/" gives null. There is
// no backtracking: if the first child named A lacks B, a second A is not tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (!child->dying_ && child->name_ == step) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

bool SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return false;
    if (dying_) return false;
    Component* raw = component.get();
    // The back pointer is set and the slot filled before EngineAttached, so the component can
    // already reach its object there.
    raw->object_ = this;
    components_.push_back(std::move(component));
    raw->EngineAttached();
    scene_->SyncComponent(*raw);
    return true;
}

int SceneObject::Depth() const {
    int depth = 0;
    for (const SceneObject* o = parent_; o; o = o->parent_) ++depth;
    return depth;
}

void SceneObject::VisitViews(const std::function<void(inject::IView&)>& visit) {
    if (dying_) return;
    // Taken first, as handles: a visit may create or destroy objects.
    std::vector<base::Handle<inject::IView>> views;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        for (const auto& slot : o.components_) {
            Component* c = slot.get();
            if (!c || c->destroying_) continue;
            if (auto* view = dynamic_cast<inject::IView*>(c)) views.push_back(view->ViewHandle());
        }
        for (const auto& child : o.children_) {
            if (!child->dying_) self(self, *child);
        }
    };
    collect(collect, *this);
    // Views destroyed by an earlier visit resolve to null and are skipped; views created during
    // the visits are not in the list.
    for (const auto& handle : views) {
        if (inject::IView* view = handle.Get()) visit(*view);
    }
}

}  // namespace kolvar::engine
