/*
 * Creates the shared registry on first use and looks up its entries by name or C++ type.
 */
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::engine {

void RegisterEngineComponents(ComponentRegistry& registry);

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    // Passes the registry in, since calling Global() during this initialisation would re-enter it.
    static const bool registered = (RegisterEngineComponents(registry), true);
    (void)registered;
    return registry;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

// Scans in name order, so a type registered twice yields its alphabetically first name.
const ComponentRegistry::Type* ComponentRegistry::FindByType(std::type_index type) const {
    for (const auto& [n, t] : types_)
        if (t.type == type) return &t;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : types_) out.push_back(n);
    return out;
}

}  // namespace kolvar::engine
