#pragma once
// The type of a view by the name its layout registers, for the table's panels that a screen opens
// or closes without including them; none while no such view type is registered.

#include <optional>
#include <string_view>
#include <typeindex>

#include "framework/IViewManagerService.h"

namespace kolvar::table {

std::optional<std::type_index> ViewTypeByName(std::string_view name);

// The existing view of that type, without creating one.
engine::View* ViewByName(const framework::IViewManagerService& views, std::string_view name);
// Destroys every view of that type.
void DestroyViewsByName(framework::IViewManagerService& views, std::string_view name);

}  // namespace kolvar::table
