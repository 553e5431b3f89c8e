#pragma once
// The server's one generator. With a seed it is xoshiro256** seeded through splitmix64, so a seed
// replays the same run on every platform; without one every draw comes from the operating
// system's random source.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kolvar::server {

class Random {
public:
    Random() = default;  // unseeded: operating-system randomness
    explicit Random(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    void Unseed() { seeded_ = false; }
    bool Seeded() const { return seeded_; }

    std::uint64_t Next();
    // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
    std::uint64_t Below(std::uint64_t bound);
    // Lowercase hex text of the given length.
    std::string Hex(size_t length);
    // Decimal digits of the given length (leading zeros allowed).
    std::string Digits(size_t length);

private:
    std::array<std::uint64_t, 4> state_{};
    bool seeded_ = false;
};

}  // namespace kolvar::server
