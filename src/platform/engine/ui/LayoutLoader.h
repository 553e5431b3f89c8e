#pragma once
// Makes scene objects from layout resources. A load gives a complete new tree or nothing: on any
// fault the partly built tree is destroyed before anything wakes, and one error line names the
// resource and the element. The tree is built inside a wake batch with its fields set, so its
// components wake with their references in place.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/LayoutDocument.h"
#include "platform/engine/ui/ResourceLocator.h"

namespace kolvar::engine {

class Scene;
class SceneObject;

class LayoutLoader {
public:
    explicit LayoutLoader(Scene& scene, const ResourceLocator* locator = nullptr,
                          ComponentRegistry* registry = nullptr);

    // From a parsed document; null on a fault (error filled, and logged).
    SceneObject* Instantiate(const LayoutDocument& doc, SceneObject* parent,
                             std::string* error = nullptr);
    // From layout text.
    SceneObject* FromText(std::string_view text, std::string_view resource, SceneObject* parent,
                          std::string* error = nullptr);
    // From the resource "<name>.json" ("Views/AlertView").
    SceneObject* Load(std::string_view resourceName, SceneObject* parent,
                      std::string* error = nullptr);
    // The view layout "Views/" + (folder | basePath | "") + type, named as the type; null when the
    // layout is missing or refused.
    SceneObject* LoadView(std::string_view type, std::string_view folder = {},
                          std::string_view basePath = {}, SceneObject* parent = nullptr,
                          std::string* error = nullptr);

    // Loads a view and takes its component of type T; when the layout has none, the new object
    // is destroyed at once and the result is null.
    template <typename T>
    T* LoadViewComponent(std::string_view type, std::string_view folder = {},
                         std::string_view basePath = {}, SceneObject* parent = nullptr);

    // Reads and checks a whole layout resource without keeping anything (tests of every layout).
    bool Check(std::string_view resourceName, std::string* error);

private:
    const ResourceLocator& Locator() const {
        return locator_ ? *locator_ : ResourceLocator::Default();
    }
    ComponentRegistry& Registry() const {
        return registry_ ? *registry_ : ComponentRegistry::Global();
    }
    void DestroyObject(SceneObject* o);

    Scene& scene_;
    const ResourceLocator* locator_;
    ComponentRegistry* registry_;
};

template <typename T>
T* LayoutLoader::LoadViewComponent(std::string_view type, std::string_view folder,
                                   std::string_view basePath, SceneObject* parent) {
    SceneObject* o = LoadView(type, folder, basePath, parent);
    if (!o) return nullptr;
    T* t = o->Find<T>();
    if (!t) DestroyObject(o);
    return t;
}

}  // namespace kolvar::engine
