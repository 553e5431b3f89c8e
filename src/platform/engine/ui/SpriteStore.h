#pragma once
// Sprites by name: the bytes of "Sprites/<name>" (.png, .jpg or .jpeg) decoded through the
// renderer's decoder into a whole-texture sprite (pivot centre, 100 pixels per unit) with the
// border registered for the name. Sprites stay cached; a failure is not cached, so a later
// request tries again. Glyphs of a sprite set are the sprites "<prefix>-<Glyph>", where the
// prefix is the set's own name unless DefineGlyphSet gave another ("EmojiTarvelin" → "Glyph").

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::engine {

class SpriteStore {
public:
    // The process-wide store, over ResourceLocator::Default().
    static SpriteStore& Default();

    explicit SpriteStore(const ResourceLocator* locator = nullptr) : locator_(locator) {}

    void SetDecoder(IImageDecoder* decoder) { decoder_ = decoder; }
    IImageDecoder* Decoder() const { return decoder_; }
    void SetLocator(const ResourceLocator* locator) { locator_ = locator; }

    // The border given to the sprite of that name when it is loaded (texture pixels).
    void SetBorder(std::string_view name, SpriteBorder border);
    SpriteBorder BorderOf(std::string_view name) const;

    // Cached or newly loaded; null (logged) when missing, refused or undecodable.
    std::shared_ptr<const Sprite> Get(std::string_view name);
    std::shared_ptr<const Sprite> Glyph(std::string_view set, std::string_view glyph);
    void DefineGlyphSet(std::string_view set, std::string_view spritePrefix);
    bool IsCached(std::string_view name) const;
    // Places a sprite under a name (generated pictures, tests).
    void Put(std::string name, std::shared_ptr<const Sprite> sprite);
    void Clear();

    // Decodes bytes into a texture, checking the size limit first.
    std::shared_ptr<Texture> DecodeTexture(std::span<const uint8_t> bytes,
                                           std::string& error) const;

private:
    const ResourceLocator& Locator() const {
        return locator_ ? *locator_ : ResourceLocator::Default();
    }

    const ResourceLocator* locator_ = nullptr;
    IImageDecoder* decoder_ = nullptr;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::map<std::string, SpriteBorder, std::less<>> borders_;
    std::map<std::string, std::string, std::less<>> glyphSets_{{"EmojiTarvelin", "Glyph"}};
};

}  // namespace kolvar::engine
