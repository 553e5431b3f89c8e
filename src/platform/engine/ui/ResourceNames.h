#pragma once
// Rules for names that become paths under the resources folder. A name never leaves the folder:
// names with "/", "\\", "..", a drive or an absolute start are refused; type names are
// [A-Za-z0-9_]+. Deeper paths ("Views/Kolvar/X") are built here from checked parts only.

#include <optional>
#include <string>
#include <string_view>

namespace kolvar::engine {

bool IsValidTypeName(std::string_view name);
// One path segment: non-empty, no separator, no "..", no ":" nor NUL, no leading "~" or ".".
bool IsSafeResourceName(std::string_view name);

// "Views/" + (folder + "/" | basePath + "/" | "") + type, or none (logged) when a part is refused.
std::optional<std::string> ViewResourceName(std::string_view folder, std::string_view basePath,
                                            std::string_view type);
// "Sprites/" + name, or none (logged).
std::optional<std::string> SpriteResourceName(std::string_view name);
// "Languages/" + name, or none (logged).
std::optional<std::string> CatalogueResourceName(std::string_view language);

}  // namespace kolvar::engine
