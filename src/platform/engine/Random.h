#pragma once
// The one shared random source. Seedable, and replaceable for tests (SetShared).

#include <cstdint>
#include <random>

namespace kolvar::engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
    virtual ~Random() = default;

    // Uniform in [a, b], both ends included.
    virtual float Range(float a, float b);
    // Uniform in [a, b); a when b <= a.
    virtual int Range(int a, int b);
    // Uniform in [0, 1], both ends included.
    virtual float Value();
    virtual void Seed(uint32_t seed) { engine_.seed(seed); }

    // The source everybody uses. SetShared(nullptr) restores the built-in one.
    static Random& Shared();
    static void SetShared(Random* source);

private:
    std::mt19937 engine_;
};

}  // namespace kolvar::engine
