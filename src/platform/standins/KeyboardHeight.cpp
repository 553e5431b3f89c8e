/*
 * Works out the covered share of the screen from two heights, so 2000 and 1500 give 0.25, and
 * bounds the test source's value likewise.
 */
#include "platform/standins/KeyboardHeight.h"

#include <algorithm>
#include <cmath>

namespace kolvar::standins {

float KeyboardHeightRatio(int screenHeight, int visibleFrameHeight) {
    if (screenHeight <= 0) return 0.0f;
    float ratio =
        static_cast<float>(screenHeight - visibleFrameHeight) / static_cast<float>(screenHeight);
    return std::clamp(ratio, 0.0f, 1.0f);
}

float TestKeyboardHeightSource::GetKeyboardHeightRatio() {
    ++reads;
    // std::clamp would let NaN through, because comparisons with it are false.
    if (std::isnan(ratio)) return 0.0f;
    return std::clamp(ratio, 0.0f, 1.0f);
}

}  // namespace kolvar::standins
