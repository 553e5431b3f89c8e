#include "platform/engine/Random.h"

namespace kolvar::engine {
namespace {

Random*& Override() {
    static Random* current = nullptr;
    return current;
}

}  // namespace

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint32_t bits = engine_() >> 8;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float a, float b) {
    float t = Value();
    if (t >= 1.0f) return b;  // a + (b - a) may round away from b
    float r = a + (b - a) * t;
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int64_t> dist(a, static_cast<int64_t>(b) - 1);
    return static_cast<int>(dist(engine_));
}

Random& Random::Shared() {
    static Random builtIn;
    Random* o = Override();
    return o ? *o : builtIn;
}

void Random::SetShared(Random* source) {
    Override() = source;
}

}  // namespace kolvar::engine
