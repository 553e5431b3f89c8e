/*
 * Reads the running allocation total with a relaxed load, for before-and-after differences.
 */
#include "AllocationCounter.h"

#include "tests/platform/base/CountingNew.h"

namespace kolvar::tween::bench {
std::uint64_t Allocations() {
    return static_cast<std::uint64_t>(base::testing::allocations.load(std::memory_order_relaxed));
}
}  // namespace kolvar::tween::bench
