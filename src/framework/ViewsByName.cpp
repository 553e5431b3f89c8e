/*
 * Looks up a view type in the global component registry by its registered name and passes the
 * resulting type_index to the view manager, so callers need no include of the view class.
 */
#include "framework/ViewsByName.h"

#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::framework {

std::optional<std::type_index> ViewTypeByName(std::string_view name) {
    const auto* type = engine::ComponentRegistry::Global().Find(name);
    if (!type) return std::nullopt;
    return type->type;
}

engine::View* ViewByName(const IViewManagerService& views, std::string_view name) {
    const auto type = ViewTypeByName(name);
    // An unregistered name gives null, the same answer as a view that is not open.
    return type ? views.GetOnly(*type) : nullptr;
}

engine::View* ViewNamed(IViewManagerService* views, std::string_view name, bool create) {
    const auto type = ViewTypeByName(name);
    return type && views ? views->Get(*type, create) : nullptr;
}

void DestroyViewsByName(IViewManagerService& views, std::string_view name) {
    if (const auto type = ViewTypeByName(name)) views.Destroy(*type);
}

}  // namespace kolvar::framework
