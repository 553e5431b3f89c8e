/*
 * Finds a view's type through the global component registry, then uses that type to fetch or
 * destroy views; an unregistered name gives no type, so the lookup returns null and the destroy
 * does nothing.
 */
#include "table/ViewTypeByName.h"

#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::table {

std::optional<std::type_index> ViewTypeByName(std::string_view name) {
    const auto* type = engine::ComponentRegistry::Global().Find(name);
    if (!type) return std::nullopt;
    return type->type;
}

engine::View* ViewByName(const framework::IViewManagerService& views, std::string_view name) {
    const auto type = ViewTypeByName(name);
    return type ? views.GetOnly(*type) : nullptr;
}

void DestroyViewsByName(framework::IViewManagerService& views, std::string_view name) {
    if (const auto type = ViewTypeByName(name)) views.Destroy(*type);
}

}  // namespace kolvar::table
