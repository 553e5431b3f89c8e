/*
 * Makes the type name readable, logs the error and aborts; when demangling fails, the raw name is
 * logged instead.
 */
#include "platform/base/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/Log.h"

namespace kolvar::base {

void DeadHandleReached(const char* type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type, nullptr, nullptr, &status), &std::free);
    Log::Error("a handle to ", status == 0 && readable ? readable.get() : type,
               " was reached through after its target had gone");
    std::abort();
}

}  // namespace kolvar::base
