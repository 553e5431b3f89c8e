/*
 * Turns a runtime type into its demangled C++ name without the project's own namespace prefixes,
 * or the raw name when demangling fails.
 */
#include "platform/inject/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kolvar::inject {

std::string TypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name =
        (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    // Our own namespaces add nothing to a log line.
    for (const char* prefix : {"kolvar::inject::", "kolvar::"}) {
        std::string p(prefix);
        // The longer prefix goes first; otherwise "kolvar::inject::Foo" would end as
        // "inject::Foo".
        for (size_t at = name.find(p); at != std::string::npos; at = name.find(p))
            name.erase(at, p.size());
    }
    return name;
}

}  // namespace kolvar::inject
