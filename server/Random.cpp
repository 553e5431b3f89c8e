/*
 * Draws random numbers from one of two sources, chosen at each call of Next by whether a seed is
 * set. Below, Hex and Digits take their randomness from Next, so with a seed the number and order
 * of calls decide what later callers get. An added draw shifts a replayed run from that point on.
 */
#include "server/Random.h"

#include <sodium.h>

namespace kolvar::server {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63; at 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix64 moves x on for each word and maps different x to different outputs, so the four
    // words cannot all be zero, a state the generator would never leave.
    for (auto& word : state_) word = SplitMix64(x);
    seeded_ = true;
}

std::uint64_t Random::Next() {
    if (!seeded_) {
        std::uint64_t value = 0;
        if (sodium_init() < 0) return 0;  // cannot happen after the first successful init
        randombytes_buf(&value, sizeof value);
        return value;
    }
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint64_t Random::Below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Reject the top partial range so that every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound);
    // For bound 10 the limit is UINT64_MAX - 5, a multiple of ten, so just the six top values are
    // drawn again.
    std::uint64_t value = Next();
    while (value >= limit) value = Next();
    return value % bound;
}

std::string Random::Hex(size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        std::uint64_t value = Next();
        // One draw gives up to 16 digits, lowest four bits first; Hex(20) takes two draws and
        // drops the rest of the second.
        for (int i = 0; i < 16 && out.size() < length; ++i, value >>= 4)
            out.push_back(kDigits[value & 15]);
    }
    return out;
}

std::string Random::Digits(size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<char>('0' + Below(10)));
    return out;
}

}  // namespace kolvar::server
