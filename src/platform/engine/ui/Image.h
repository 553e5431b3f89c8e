#pragma once
// A sprite drawn over the rectangle, simple (stretched) or sliced (nine-slice, the sprite's
// border kept unscaled). Without a sprite it is a plain colour rectangle. Its preferred layout
// size is the sprite's pixel size.

#include <memory>
#include <string>

#include "platform/engine/ILayoutElement.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::engine {

class Image : public Cloneable<Image, Graphic>, public ILayoutElement {
public:
    enum class Type { Simple, Sliced };

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    // The sprite of that name from the sprite store; an unknown name leaves no sprite.
    void SetSpriteByName(std::string_view name);
    // The name of the current sprite, empty without one.
    std::string SpriteName() const { return sprite_ ? sprite_->Name() : std::string(); }

    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    // Sliced only when the sprite has a border.
    bool DrawsSliced() const { return type_ == Type::Sliced && sprite_ && sprite_->HasBorder(); }

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    // Layouts ask for the native size once the image wakes, whatever the order of its fields.
    void SetNativeSizeOnWake(bool v) { nativeSizeOnWake_ = v; }

    float PreferredWidth() const override { return sprite_ ? float(sprite_->Rect().width) : -1; }
    float PreferredHeight() const override { return sprite_ ? float(sprite_->Rect().height) : -1; }
    float MinWidth() const override {
        return DrawsSliced() ? sprite_->Border().left + sprite_->Border().right : -1;
    }
    float MinHeight() const override {
        return DrawsSliced() ? sprite_->Border().bottom + sprite_->Border().top : -1;
    }

protected:
    void Awake() override {
        if (nativeSizeOnWake_) SetNativeSize();
    }

private:
    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    bool nativeSizeOnWake_ = false;
};

// A texture drawn over the rectangle, with a colour.
class RawImage : public Cloneable<RawImage, Graphic> {
public:
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

private:
    std::shared_ptr<const Texture> texture_;
};

}  // namespace kolvar::engine
