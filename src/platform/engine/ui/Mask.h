#pragma once
// Clips the drawing and the hit tests of its object's descendants to the object's rectangle
// (scroll views). The mask's own graphic is drawn only with showMaskGraphic.

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace kolvar::engine {

class SceneObject;

class Mask : public Cloneable<Mask> {
public:
    bool ShowMaskGraphic() const { return showGraphic_; }
    void SetShowMaskGraphic(bool show) { showGraphic_ = show; }

    // False when an enabled mask above the object (the object itself excluded) leaves the point
    // out.
    static bool PassesMasks(const SceneObject& object, Vector2 screen);

private:
    bool showGraphic_ = true;
};

}  // namespace kolvar::engine
