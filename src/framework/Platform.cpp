/*
 * Keeps the process-wide Platform in a function-local static, created at first use.
 */
#include "framework/Platform.h"

namespace kolvar::framework {

Platform& Platform::Current() {
    static Platform platform;
    return platform;
}

}  // namespace kolvar::framework
