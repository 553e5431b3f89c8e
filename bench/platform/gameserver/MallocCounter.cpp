/*
 * Replaces the program's malloc, calloc and realloc with versions that add one to a shared atomic
 * counter and then forward to glibc, while HeapAllocations returns the running total, which is
 * never reset, so a caller measures a stretch of code by subtracting two readings.
 */
#include "MallocCounter.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points: the replacements below forward to them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

namespace kolvar::gameserver::bench {
std::uint64_t HeapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace kolvar::gameserver::bench

extern "C" {
void* malloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
