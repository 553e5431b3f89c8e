#pragma once
// A sprite: a pixel rectangle of a texture (origin at the texture's bottom-left), a pivot in
// 0..1 of that rectangle, 100 pixels per world unit and a nine-slice border in pixels.

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ui/Texture.h"

namespace kolvar::engine {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const SpriteBorder&) const = default;
};

inline constexpr float kPixelsPerUnit = 100.0f;

class Sprite {
public:
    // Null, with a log line, when the rect leaves the texture or the border does not fit in it.
    static std::shared_ptr<const Sprite> Create(std::string name,
                                                std::shared_ptr<const Texture> texture,
                                                PixelRect rect, float pivotX = 0.5f,
                                                float pivotY = 0.5f, SpriteBorder border = {});
    // The whole texture, pivot at the centre.
    static std::shared_ptr<const Sprite> Whole(std::string name,
                                               std::shared_ptr<const Texture> texture,
                                               SpriteBorder border = {});

    const std::string& Name() const { return name_; }
    const std::shared_ptr<const Texture>& TextureRef() const { return texture_; }
    const PixelRect& Rect() const { return rect_; }
    float PivotX() const { return pivotX_; }
    float PivotY() const { return pivotY_; }
    float PixelsPerUnit() const { return kPixelsPerUnit; }
    const SpriteBorder& Border() const { return border_; }
    bool HasBorder() const { return !border_.IsZero(); }
    // Size in world units.
    float WorldWidth() const { return rect_.width / kPixelsPerUnit; }
    float WorldHeight() const { return rect_.height / kPixelsPerUnit; }

private:
    Sprite() = default;
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    PixelRect rect_;
    float pivotX_ = 0.5f;
    float pivotY_ = 0.5f;
    SpriteBorder border_;
};

// One of the nine slices of a sliced draw: a source rect in texture pixels (origin bottom-left)
// and a destination rect in the element's local pixels (origin bottom-left).
struct NineSlicePatch {
    float srcX, srcY, srcW, srcH;
    float dstX, dstY, dstW, dstH;
};

// The patches that draw the sprite sliced into a rectangle of the given size. Borders shrink
// evenly when the rectangle is smaller than both borders together. Empty slices are left out.
int ComputeNineSlice(const Sprite& sprite, float width, float height, NineSlicePatch out[9]);

}  // namespace kolvar::engine
