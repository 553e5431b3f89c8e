#pragma once
// Counts heap allocations made by this program (global operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per frame.

#include <atomic>
#include <cstdint>

namespace kolvar::tween::bench {

std::uint64_t Allocations();

}  // namespace kolvar::tween::bench
