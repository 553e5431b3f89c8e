/*
 * Converts between screen pixels and world units around the camera's position, using one scale for
 * both axes that is derived from the screen's height.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/Scene.h"

namespace kolvar::engine {

float Camera::Aspect() const {
    int h = scene_->ScreenHeight();
    return h > 0 ? static_cast<float>(scene_->ScreenWidth()) / static_cast<float>(h) : 1.0f;
}

Vector2 Camera::ScreenToWorld(Vector2 screen) const {
    double halfW = scene_->ScreenWidth() / 2.0;
    double halfH = scene_->ScreenHeight() / 2.0;
    // Without a height there is no scale to divide by, so each point maps to the centre.
    if (halfH <= 0) return position_;
    // At 1080 pixels high and size 5, a pixel is 5 / 540, about 0.00926 units.
    double unitsPerPixel = size_ / halfH;
    return {static_cast<float>(position_.x + (screen.x - halfW) * unitsPerPixel),
            static_cast<float>(position_.y + (screen.y - halfH) * unitsPerPixel)};
}

Vector2 Camera::WorldToScreen(Vector2 world) const {
    double halfW = scene_->ScreenWidth() / 2.0;
    double halfH = scene_->ScreenHeight() / 2.0;
    double pixelsPerUnit = halfH / size_;
    return {static_cast<float>(halfW + (world.x - position_.x) * pixelsPerUnit),
            static_cast<float>(halfH + (world.y - position_.y) * pixelsPerUnit)};
}

}  // namespace kolvar::engine
