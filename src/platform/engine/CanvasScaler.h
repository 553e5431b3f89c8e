#pragma once
// Sets the root canvas's scale factor. "Scale with screen size", with reference (rx, ry) and
// match m: scale = exp(lerp(ln(w / rx), ln(h / ry), m)).

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace kolvar::engine {

class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };

    Mode ScaleMode() const { return mode_; }
    void SetScaleMode(Mode mode);
    Vector2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vector2 reference);
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // The factor in constant pixel size mode.
    float ConstantScaleFactor() const { return constant_; }
    void SetConstantScaleFactor(float factor);

    float ScaleFor(int screenWidth, int screenHeight) const;
    static float ScaleWithScreenSize(float width, float height, Vector2 reference, float match);

protected:
    void EngineAttached() override;
    void EngineDestroying(bool wasLive) override;

private:
    void Changed();

    Mode mode_ = Mode::ScaleWithScreenSize;
    Vector2 reference_{800, 600};
    float match_ = 0;
    float constant_ = 1;
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = -1;
    mutable float cachedScale_ = 1;
};

}  // namespace kolvar::engine
