#pragma once
// Views by the type name their layout registers, for the panels of other areas that a screen opens
// or closes without including them; nothing is found while no such view type is registered.

#include <optional>
#include <string_view>
#include <typeindex>

#include "framework/IViewManagerService.h"

namespace kolvar::framework {

std::optional<std::type_index> ViewTypeByName(std::string_view name);

// The existing view of that type, without creating one.
engine::View* ViewByName(const IViewManagerService& views, std::string_view name);
// The view of that type, made first when create is set; none without a view manager.
engine::View* ViewNamed(IViewManagerService* views, std::string_view name, bool create);
// Destroys every view of that type.
void DestroyViewsByName(IViewManagerService& views, std::string_view name);

}  // namespace kolvar::framework
