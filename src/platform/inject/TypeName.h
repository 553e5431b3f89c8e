#pragma once
// Readable type names for log lines (cycle chains, missing bindings, refused bindings).

#include <string>
#include <typeindex>

namespace kolvar::inject {

std::string TypeName(std::type_index type);

}  // namespace kolvar::inject
