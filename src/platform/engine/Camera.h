#pragma once
// The main camera: orthographic, centred on its position, showing OrthographicSize world units
// from the centre to the top edge; the width follows the screen's aspect ratio.

#include "platform/engine/Vector.h"

namespace kolvar::engine {

class Scene;

class Camera {
public:
    explicit Camera(const Scene& scene) : scene_(&scene) {}

    float OrthographicSize() const { return size_; }
    void SetOrthographicSize(float size) { size_ = size > 0 ? size : size_; }
    Vector2 Position() const { return position_; }
    void SetPosition(Vector2 p) { position_ = p; }
    float Aspect() const;

    Vector2 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector2 world) const;

private:
    const Scene* scene_;
    float size_ = 5;
    Vector2 position_{};
};

}  // namespace kolvar::engine
