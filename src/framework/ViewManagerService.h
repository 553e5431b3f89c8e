/*
 * Keeps the views a screen layer has created, grouped into one list per view type, together with
 * the canvas, the base path and the signals for view events. Callers name a view either by its
 * type_index or by a reference to the instance, and the using-declarations bring the interface's
 * other overloads back beside the overrides. Locks and always-on-top marks are stored by type,
 * apart from the lists themselves. Views and root are held through handles, so a stored entry has
 * to be resolved before use.
 */
#pragma once

#include <memory>
#include <utility>

#include "framework/IViewManagerService.h"
#include "framework/ViewSignals.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::engine {
// The header needs Scene only as a pointer, so a declaration is enough and the engine header stays
// out.
class Scene;
}

namespace kolvar::framework {

class ViewManagerService : public IViewManagerService {
public:
    void Inject(inject::Injector& in);

    const std::string& BasePath() const override { return basePath_; }
    // Stores the path and nothing more; views that already exist are not touched by a change.
    void SetBasePath(std::string path) override { basePath_ = std::move(path); }
    // Resolves the handle at each call, so the result can be null and should not be kept across
    // frames.
    engine::RectTransform* GetRoot() const override { return root_.Get(); }
    void SetRoot(engine::RectTransform* canvas) override;

    engine::View* Create(std::type_index type, std::string_view folder = {}) override;
    bool Has(std::type_index type) const override;
    engine::View* GetOnly(std::type_index type) const override;
    // A default argument is taken from the static type of the caller's pointer, so the folder
    // default here must agree with the interface's.
    engine::View* Get(std::type_index type, bool createIfNotExists,
                      std::string_view folder = {}) override;
    bool Destroy(std::type_index type) override;
    bool Destroy(engine::View& view) override;
    void DestroyAll(const std::vector<std::type_index>& exceptionTypes = {}) override;
    void DestroyAllExceptViews(const std::vector<const engine::View*>& exceptionViews) override;
    void SetAlwaysOnTop(std::type_index type, bool status) override;
    void Lock(std::type_index type) override;
    void Unlock(std::type_index type) override;
    bool Enable(std::type_index type) override;
    bool Enable(engine::View& view) override;
    bool Disable(std::type_index type) override;
    bool Disable(engine::View& view) override;
    void RemoveFromList(std::type_index type) override;
    void RemoveFromList(engine::View& view) override;
    // Returned by value, so a caller may destroy views while walking the result; the raw pointers
    // in it do not keep a view alive.
    std::vector<engine::View*> Instances(std::type_index type) const override;

    using IViewManagerService::Create;
    using IViewManagerService::Destroy;
    using IViewManagerService::Disable;
    using IViewManagerService::Enable;
    using IViewManagerService::Get;
    using IViewManagerService::GetOnly;
    using IViewManagerService::Has;
    using IViewManagerService::Lock;
    using IViewManagerService::RemoveFromList;
    using IViewManagerService::SetAlwaysOnTop;
    using IViewManagerService::Unlock;

    const std::vector<std::type_index>& AlwaysOnTop() const { return alwaysOnTop_; }
    bool IsLocked(std::type_index type) const;

private:
    struct TypeList {
        std::type_index type;
        std::vector<ViewRef> views;
    };
    // The result points at an element of a vector, so adding a new type's list can move it; look
    // it up again after creating a view.
    TypeList* ListOf(std::type_index type);
    const TypeList* ListOf(std::type_index type) const;
    void ApplyAlwaysOnTop();
    void DestroyUnlocked(engine::View& view);
    engine::Scene* SceneOf() const;

    std::shared_ptr<inject::ContextView> contextView_;
    std::shared_ptr<ViewCreatedSignal> created_;
    std::shared_ptr<ViewDestroyedSignal> destroyed_;
    std::shared_ptr<ViewDisabledSignal> disabled_;
    std::shared_ptr<ViewEnabledSignal> enabled_;
    std::shared_ptr<ViewRootChangedSignal> rootChanged_;

    std::string basePath_;
    base::Handle<engine::RectTransform> root_;
    std::vector<TypeList> views_;  // in order of first creation
    std::vector<std::type_index> locked_;
    std::vector<std::type_index> alwaysOnTop_;
};

// The simple name a view type's layout bears: its registered component name.
std::string ViewTypeName(std::type_index type);

}  // namespace kolvar::framework
