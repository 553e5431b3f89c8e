#pragma once
// Screen capture, implemented by the renderer: an RGBA32 image of screen size of what is drawn
// now (the visible canvases in sorting order), made off screen, headless too.

#include <memory>

#include "platform/engine/ui/Texture.h"

namespace kolvar::engine {

class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    // Null when nothing can be drawn (no renderer).
    virtual std::shared_ptr<Texture> CaptureScreen() = 0;
};

}  // namespace kolvar::engine
