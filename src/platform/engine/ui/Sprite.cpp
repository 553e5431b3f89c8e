/*
 * Builds checked, read-only sprites and cuts them into nine-slice patches for drawing. Whole goes
 * through Create, so both ways of making a sprite apply the same checks. ComputeNineSlice relies
 * on them: because the borders fit inside the rect, its source cuts run in order.
 */
#include "platform/engine/ui/Sprite.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kolvar::engine {

std::shared_ptr<const Sprite> Sprite::Create(std::string name,
                                             std::shared_ptr<const Texture> texture, PixelRect rect,
                                             float pivotX, float pivotY, SpriteBorder border) {
    if (!texture) {
        base::Log::Error("Sprite ", name, ": no texture");
        return nullptr;
    }
    // The size is subtracted from the texture's side instead of added to x or y, so a huge offset
    // cannot overflow int. With a 64-pixel side and a width of 16, x = 48 passes and 49 is
    // refused.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x > texture->Width() - rect.width || rect.y > texture->Height() - rect.height) {
        base::Log::Error("Sprite ", name, ": rect ", rect.x, ",", rect.y, " ", rect.width, "x",
                         rect.height, " outside the texture ", texture->Width(), "x",
                         texture->Height());
        return nullptr;
    }
    if (border.left < 0 || border.right < 0 || border.top < 0 || border.bottom < 0 ||
        border.left + border.right > rect.width || border.bottom + border.top > rect.height) {
        base::Log::Error("Sprite ", name, ": border larger than its rect");
        return nullptr;
    }
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->name_ = std::move(name);
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivotX_ = pivotX;
    s->pivotY_ = pivotY;
    s->border_ = border;
    return s;
}

std::shared_ptr<const Sprite> Sprite::Whole(std::string name,
                                            std::shared_ptr<const Texture> texture,
                                            SpriteBorder border) {
    // Create logs the missing texture; going on would read the size through a null pointer.
    if (!texture) return Create(std::move(name), nullptr, {});
    PixelRect r{0, 0, texture->Width(), texture->Height()};
    return Create(std::move(name), std::move(texture), r, 0.5f, 0.5f, border);
}

int ComputeNineSlice(const Sprite& sprite, float width, float height, NineSlicePatch out[9]) {
    const PixelRect& r = sprite.Rect();
    SpriteBorder b = sprite.Border();
    // Destination borders: scaled down together when the target is too small for them.
    float dl = b.left, dr = b.right, db = b.bottom, dt = b.top;
    // Left 10 and right 30 in a width of 20 give k = 0.5, so 5 and 15 with no middle.
    if (dl + dr > width && dl + dr > 0) {
        float k = width / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (db + dt > height && db + dt > 0) {
        float k = height / (db + dt);
        db *= k;
        dt *= k;
    }
    // Slice i lies between cuts i and i + 1. Source cuts use the unscaled borders, so a shrunken
    // corner still shows its whole picture.
    const float sx[4] = {float(r.x), r.x + b.left, r.x + r.width - b.right, float(r.x + r.width)};
    const float sy[4] = {float(r.y), r.y + b.bottom, r.y + r.height - b.top, float(r.y + r.height)};
    const float dx[4] = {0, dl, width - dr, width};
    const float dy[4] = {0, db, height - dt, height};
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            NineSlicePatch p{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j],
                             dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // Patches are packed from the front, so an index in out does not tell which of the
            // nine slices it holds.
            if (p.srcW <= 0 || p.srcH <= 0 || p.dstW <= 0 || p.dstH <= 0) continue;
            out[n++] = p;
        }
    return n;
}

}  // namespace kolvar::engine
