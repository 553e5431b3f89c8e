#pragma once
// Counts calls into the C heap (malloc, calloc, realloc), which is where both operator new and
// msgpack's zones allocate, so the two codecs' allocations are counted the same way.

#include <cstdint>

namespace kolvar::gameserver::bench {

std::uint64_t HeapAllocations();

}  // namespace kolvar::gameserver::bench
