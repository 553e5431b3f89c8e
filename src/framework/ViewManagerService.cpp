/*
 * Creates, shows, hides and destroys views and tracks them in views_, one list of handles per
 * exact type. Create needs the canvas given to SetRoot; it loads the layout, records the view and
 * announces it, and Get reuses a tracked view before creating one. Listeners run synchronously in
 * the middle of these operations and may destroy views, so handles are checked again after a
 * dispatch and loops work on copies. Locked types are disabled where others are destroyed.
 */
#include "framework/ViewManagerService.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/inject/TypeName.h"

namespace kolvar::framework {

// The registered component name wins; otherwise the namespace is cut off, so "a::b::HomeView"
// becomes "HomeView". Create uses the result as layout name and object name.
std::string ViewTypeName(std::type_index type) {
    if (const auto* t = engine::ComponentRegistry::Global().FindByType(type)) return t->name;
    std::string name = inject::TypeName(type);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ViewManagerService::Inject(inject::Injector& in) {
    contextView_ = in.Get<inject::ContextView>();
    created_ = in.Get<ViewCreatedSignal>();
    destroyed_ = in.Get<ViewDestroyedSignal>();
    disabled_ = in.Get<ViewDisabledSignal>();
    enabled_ = in.Get<ViewEnabledSignal>();
    rootChanged_ = in.Get<ViewRootChangedSignal>();
}

// Prefers the canvas's scene and falls back to that of the context's root object.
engine::Scene* ViewManagerService::SceneOf() const {
    if (auto* root = root_.Get()) return &root->Object().GetScene();
    if (contextView_)
        if (auto* node = dynamic_cast<engine::SceneObject*>(&contextView_->Node()))
            return &node->GetScene();
    return nullptr;
}

void ViewManagerService::SetRoot(engine::RectTransform* canvas) {
    // Setting the same canvas again raises no signal.
    if (canvas == root_.Get()) return;
    root_ = base::MakeHandle(canvas);
    if (rootChanged_) rootChanged_->Dispatch(root_);
}

ViewManagerService::TypeList* ViewManagerService::ListOf(std::type_index type) {
    for (auto& list : views_)
        if (list.type == type) {
            // Every lookup drops dead handles first, which is why Has can rely on the list not
            // being empty. It also means a lookup can change a list that a caller is iterating.
            std::erase_if(list.views, [](const ViewRef& v) { return !v.Alive(); });
            return &list;
        }
    return nullptr;
}

const ViewManagerService::TypeList* ViewManagerService::ListOf(std::type_index type) const {
    // Const callers prune as well, so a const query may still shrink the list.
    return const_cast<ViewManagerService*>(this)->ListOf(type);
}

bool ViewManagerService::IsLocked(std::type_index type) const {
    return std::find(locked_.begin(), locked_.end(), type) != locked_.end();
}

engine::View* ViewManagerService::Create(std::type_index type, std::string_view folder) {
    engine::RectTransform* root = root_.Get();
    engine::Scene* scene = SceneOf();
    if (!root || !scene) return nullptr;
    const std::string name = ViewTypeName(type);
    engine::LayoutLoader loader(*scene);
    // The loader picks folder, else the base path, else no prefix.
    engine::SceneObject* object = loader.LoadView(name, folder, basePath_, &root->Object());
    if (!object) return nullptr;
    object->SetName(name);
    engine::View* view = nullptr;
    for (size_t i = 0; i < object->ComponentCount() && !view; ++i) {
        engine::Component* c = object->ComponentAt(i);
        // Compares the exact type, so a derived component does not match. Later lookups by
        // typeid(view) depend on this to find the list the view was filed under.
        if (c && std::type_index(typeid(*c)) == type) view = dynamic_cast<engine::View*>(c);
    }
    if (!view) {
        base::Log::Warning("ViewManager: layout ", name, " has no ", name, " component");
        // Without this the loaded object would stay in the scene with nothing tracking it.
        scene->Destroy(object);
        return nullptr;
    }
    TypeList* list = ListOf(type);
    if (!list) {
        views_.push_back({type, {}});
        list = &views_.back();
    }
    // Recorded before the signals go out, so a listener that calls Has or GetOnly already finds
    // the view.
    list->views.push_back(base::MakeHandle(view));
    if (object->Parent() != &root->Object()) object->SetParent(&root->Object(), false);
    object->MoveToLast();
    // Runs after the new view moved to the front, to put the always-on-top types back above it.
    ApplyAlwaysOnTop();
    ViewRef ref = base::MakeHandle(view);
    if (created_) created_->Dispatch(ref);
    if (enabled_) enabled_->Dispatch(ref);
    // Null when a listener destroyed the view during the signals.
    return ref.Get();
}

bool ViewManagerService::Has(std::type_index type) const {
    const TypeList* list = ListOf(type);
    return list && !list->views.empty();
}

engine::View* ViewManagerService::GetOnly(std::type_index type) const {
    const TypeList* list = ListOf(type);
    return list && !list->views.empty() ? list->views.front().Get() : nullptr;
}

// Returns the oldest tracked view of the type, brought to the front and enabled if it was
// inactive. The folder matters only when a view has to be created.
engine::View* ViewManagerService::Get(std::type_index type, bool createIfNotExists,
                                      std::string_view folder) {
    engine::View* view = GetOnly(type);
    if (!view && createIfNotExists) view = Create(type, folder);
    if (!view) return nullptr;
    ViewRef ref = base::MakeHandle(view);
    view->Object()->MoveToLast();
    if (ref && !view->Object()->ActiveSelf()) Enable(*view);
    return ref.Get();
}

// Moves whole types to the front in list order, so with A before B in alwaysOnTop_ the views of B
// end up above those of A.
void ViewManagerService::ApplyAlwaysOnTop() {
    for (const auto& type : alwaysOnTop_) {
        TypeList* list = ListOf(type);
        if (!list) continue;
        for (const auto& v : list->views)
            if (auto* view = v.Get()) view->Object()->MoveToLast();
    }
}

bool ViewManagerService::Enable(engine::View& view) {
    engine::SceneObject* object = view.Object();
    if (object && !object->ActiveSelf()) {
        ViewRef ref = base::MakeHandle(&view);
        // The signal goes out before the object becomes active. A listener may destroy the view,
        // so the handle decides whether it is still activated. An active view raises nothing and
        // still returns true.
        if (enabled_) enabled_->Dispatch(ref);
        if (ref) object->SetActive(true);
        ApplyAlwaysOnTop();
    }
    return true;
}

bool ViewManagerService::Enable(std::type_index type) {
    // Creates a view when none exists; the loop then enables the remaining ones. The result is
    // false only if the type has no list even after this.
    Get(type, true);
    TypeList* list = ListOf(type);
    if (!list) return false;
    const std::vector<ViewRef> views = list->views;
    for (const auto& v : views)
        if (auto* view = v.Get()) Enable(*view);
    return true;
}

bool ViewManagerService::Disable(engine::View& view) {
    engine::SceneObject* object = view.Object();
    if (object && object->ActiveSelf()) {
        ViewRef ref = base::MakeHandle(&view);
        // Listeners hear of it while the object is still active.
        if (disabled_) disabled_->Dispatch(ref);
        if (ref) object->SetActive(false);
    }
    return true;
}

bool ViewManagerService::Disable(std::type_index type) {
    TypeList* list = ListOf(type);
    // False means that no view of this type was ever tracked; an emptied list still gives true.
    if (!list) return false;
    // A copy, because listeners may open or destroy views of this type while the loop runs.
    const std::vector<ViewRef> views = list->views;
    for (const auto& v : views)
        if (auto* view = v.Get()) Disable(*view);
    return true;
}

// Ignores locks; callers check them first. The order is fixed: untrack, signal disabled, signal
// destroyed, then destroy the object. Listeners therefore no longer find the view through the
// manager but can still use it.
void ViewManagerService::DestroyUnlocked(engine::View& view) {
    ViewRef ref = base::MakeHandle(&view);
    if (TypeList* list = ListOf(typeid(view)))
        std::erase_if(list->views, [&](const ViewRef& v) { return v.Get() == &view; });
    if (disabled_) disabled_->Dispatch(ref);
    // If a disabled listener already destroyed the view, the second signal and the removal are
    // skipped.
    if (ref && destroyed_) destroyed_->Dispatch(ref);
    if (auto* live = ref.Get())
        if (engine::SceneObject* object = live->Object()) object->GetScene().Destroy(object);
}

bool ViewManagerService::Destroy(engine::View& view) {
    // A locked view is only hidden and stays tracked, so a later Get shows the same instance
    // again.
    if (IsLocked(typeid(view))) return Disable(view);
    DestroyUnlocked(view);
    return true;
}

bool ViewManagerService::Destroy(std::type_index type) {
    if (IsLocked(type)) {
        Disable(type);
        return true;
    }
    TypeList* list = ListOf(type);
    // Having nothing to destroy counts as success, unlike in Disable.
    if (!list) return true;
    const std::vector<ViewRef> views = list->views;
    for (const auto& v : views)
        if (auto* view = v.Get()) DestroyUnlocked(*view);
    return true;
}

void ViewManagerService::DestroyAll(const std::vector<std::type_index>& exceptionTypes) {
    // Work on what is tracked now: a view opened by a removal listener stays.
    std::vector<ViewRef> targets;
    for (const auto& list : views_) {
        if (std::find(exceptionTypes.begin(), exceptionTypes.end(), list.type) !=
            exceptionTypes.end())
            continue;
        for (const auto& v : list.views) targets.push_back(v);
    }
    // Destroy respects locks, so views of locked types are only disabled here. Views that an
    // earlier listener removed are skipped.
    for (const auto& v : targets)
        if (auto* view = v.Get()) Destroy(*view);
}

void ViewManagerService::DestroyAllExceptViews(
    const std::vector<const engine::View*>& exceptionViews) {
    // Here the exceptions are single instances, so other views of the same type still go.
    std::vector<ViewRef> targets;
    for (const auto& list : views_)
        for (const auto& v : list.views)
            if (std::find(exceptionViews.begin(), exceptionViews.end(), v.Get()) ==
                exceptionViews.end())
                targets.push_back(v);
    for (const auto& v : targets)
        if (auto* view = v.Get()) Destroy(*view);
}

void ViewManagerService::SetAlwaysOnTop(std::type_index type, bool status) {
    // Erasing first prevents duplicates and makes a repeated call move the type to the end, which
    // is the topmost place. The scene order changes at the next ApplyAlwaysOnTop.
    std::erase(alwaysOnTop_, type);
    if (status) alwaysOnTop_.push_back(type);
}

void ViewManagerService::Lock(std::type_index type) {
    // Locks are not counted: one Unlock undoes any number of Lock calls.
    if (!IsLocked(type)) locked_.push_back(type);
}

void ViewManagerService::Unlock(std::type_index type) {
    std::erase(locked_, type);
}

// Only forgets the views: nothing is destroyed or signalled, and a later Get creates a new one.
void ViewManagerService::RemoveFromList(std::type_index type) {
    if (TypeList* list = ListOf(type)) list->views.clear();
}

void ViewManagerService::RemoveFromList(engine::View& view) {
    if (TypeList* list = ListOf(typeid(view)))
        std::erase_if(list->views, [&](const ViewRef& v) { return v.Get() == &view; });
}

// Includes inactive views. The pointers are plain, so they must not be kept beyond the views'
// lives.
std::vector<engine::View*> ViewManagerService::Instances(std::type_index type) const {
    std::vector<engine::View*> out;
    if (const TypeList* list = ListOf(type))
        for (const auto& v : list->views)
            if (auto* view = v.Get()) out.push_back(view);
    return out;
}

}  // namespace kolvar::framework
