#pragma once
// Base of the drawn UI elements (image, raw image, text): a colour with alpha and whether it is
// a raycast target. The renderer draws the enabled graphics of active objects.

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/engine/ui/Colour.h"

namespace kolvar::engine {

class Graphic : public Component {
public:
    const Colour& GetColour() const { return colour_; }
    void SetColour(const Colour& c) { colour_ = c; }
    float Alpha() const { return colour_.a; }
    void SetAlpha(float a) { colour_.a = a; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // Whether a screen point hits this graphic (its rotated and scaled rectangle).
    virtual bool HitTest(Vector2 screen) const;

protected:
    Colour colour_ = Colour::White();
    bool raycastTarget_ = true;
};

}  // namespace kolvar::engine
