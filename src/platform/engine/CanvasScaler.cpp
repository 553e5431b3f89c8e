/*
 * Works out the canvas scale from the screen size and remembers the last result. Each setter, and
 * attaching or destroying the scaler, goes through Changed, which drops that result and marks the
 * layout dirty.
 */
#include "platform/engine/CanvasScaler.h"

#include <cmath>

#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

float CanvasScaler::ScaleWithScreenSize(float width, float height, Vector2 reference, float match) {
    // The logarithms need positive ratios; a missing size falls back to a neutral scale.
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    double logWidth = std::log(static_cast<double>(width) / reference.x);
    double logHeight = std::log(static_cast<double>(height) / reference.y);
    double m = match < 0 ? 0.0 : (match > 1 ? 1.0 : static_cast<double>(match));
    // Blending logarithms makes doubling and halving cancel out. For 1600 x 600 against 800 x 600
    // with match 0.5, the result is exp(0.693 / 2), about 1.414, where a plain average would give
    // 1.5.
    return static_cast<float>(std::exp(logWidth + (logHeight - logWidth) * m));
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    if (mode_ == Mode::ConstantPixelSize) return constant_;
    // Every rectangle's world transform asks for it: keep the last answer.
    if (screenWidth != cachedWidth_ || screenHeight != cachedHeight_) {
        cachedScale_ = ScaleWithScreenSize(static_cast<float>(screenWidth),
                                           static_cast<float>(screenHeight), reference_, match_);
        cachedWidth_ = screenWidth;
        cachedHeight_ = screenHeight;
    }
    return cachedScale_;
}

void CanvasScaler::SetScaleMode(Mode mode) {
    mode_ = mode;
    Changed();
}

void CanvasScaler::SetReferenceResolution(Vector2 reference) {
    // A reference with a zero or negative side is ignored and the old one stays.
    if (reference.x > 0 && reference.y > 0) reference_ = reference;
    Changed();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    match_ = match < 0 ? 0 : (match > 1 ? 1 : match);
    Changed();
}

void CanvasScaler::SetConstantScaleFactor(float factor) {
    if (factor > 0) constant_ = factor;
    Changed();
}

void CanvasScaler::EngineAttached() {
    if (!Object()->scaler_) Object()->scaler_ = this;
    Changed();
}

void CanvasScaler::EngineDestroying(bool /*wasLive*/) {
    if (Object()->scaler_ == this) Object()->scaler_ = nullptr;
    Changed();
}

void CanvasScaler::Changed() {
    // No real screen width equals -1, so the next ScaleFor in screen-size mode recomputes. A
    // setter may run before the scaler has an object, hence the null check below.
    cachedWidth_ = -1;
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

}  // namespace kolvar::engine
