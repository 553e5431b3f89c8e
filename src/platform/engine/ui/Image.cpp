/*
 * Hit testing and sprite sizing for UI graphics, both going through the owning object's
 * RectTransform; a component without an object is never hit and resizes nothing.
 */
#include "platform/engine/ui/Image.h"

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::engine {

bool Graphic::HitTest(Vector2 screen) const {
    return Object() && Object()->Rect().ContainsScreenPoint(screen);
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    // Setting the same sprite again does not dirty the layout; another sprite, or null, can change
    // the preferred size.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

void Image::SetSpriteByName(std::string_view name) {
    SetSprite(SpriteStore::Default().Get(name));
}

void Image::SetNativeSize() {
    if (!sprite_ || !Object()) return;
    RectTransform& r = Object()->Rect();
    r.SetWidth(float(sprite_->Rect().width));
    r.SetHeight(float(sprite_->Rect().height));
}

}  // namespace kolvar::engine
