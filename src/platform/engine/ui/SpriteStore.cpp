/*
 * Finds sprites by name, loading each on first request and handing back the same shared object
 * while it stays cached. Get goes from the cache to the resource locator, then through
 * DecodeTexture and Sprite::Whole, and stores the outcome; Glyph works out a name and falls back
 * on Get. A decoder must be set before an uncached image is asked for, or decoding fails.
 */
#include "platform/engine/ui/SpriteStore.h"

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceNames.h"

namespace kolvar::engine {

SpriteStore& SpriteStore::Default() {
    static SpriteStore store;
    return store;
}

// Read when a sprite is loaded, so one already cached keeps its old border.
void SpriteStore::SetBorder(std::string_view name, SpriteBorder border) {
    borders_[std::string(name)] = border;
}

SpriteBorder SpriteStore::BorderOf(std::string_view name) const {
    auto it = borders_.find(name);
    return it == borders_.end() ? SpriteBorder{} : it->second;
}

bool SpriteStore::IsCached(std::string_view name) const {
    return sprites_.find(name) != sprites_.end();
}

void SpriteStore::Put(std::string name, std::shared_ptr<const Sprite> sprite) {
    sprites_[std::move(name)] = std::move(sprite);
}

// Borders and glyph sets stay, so sprites loaded again get the same borders.
void SpriteStore::Clear() {
    sprites_.clear();
}

std::shared_ptr<Texture> SpriteStore::DecodeTexture(std::span<const uint8_t> bytes,
                                                    std::string& error) const {
    if (!decoder_) {
        error = "no image decoder";
        return nullptr;
    }
    if (bytes.size() > kMaxImageBytes) {
        error = "image larger than 8 MB";
        return nullptr;
    }
    auto tex = decoder_->Decode(bytes, error);
    // The sides are known only after decoding, so this limit comes second, while the byte limit
    // above spares the decoder oversized input.
    if (tex && (tex->Width() > kMaxImageSide || tex->Height() > kMaxImageSide)) {
        error = "image larger than 4096 x 4096";
        return nullptr;
    }
    return tex;
}

std::shared_ptr<const Sprite> SpriteStore::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    auto res = SpriteResourceName(name);
    if (!res) return nullptr;
    static constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg"};
    auto bytes = Locator().ReadBytes(*res, kExtensions, kMaxImageBytes);
    if (!bytes) return nullptr;
    std::string error;
    auto tex = DecodeTexture(*bytes, error);
    if (!tex) {
        base::Log::Error("Sprites: cannot decode \"", name, "\": ", error);
        return nullptr;
    }
    auto sprite = Sprite::Whole(std::string(name), std::move(tex), BorderOf(name));
    if (!sprite) return nullptr;
    sprites_[std::string(name)] = sprite;
    return sprite;
}

void SpriteStore::DefineGlyphSet(std::string_view set, std::string_view spritePrefix) {
    glyphSets_[std::string(set)] = std::string(spritePrefix);
}

std::shared_ptr<const Sprite> SpriteStore::Glyph(std::string_view set, std::string_view glyph) {
    if (!IsValidTypeName(set) || glyph.empty()) return nullptr;
    auto prefix = glyphSets_.find(set);
    // Set "EmojiTarvelin" with glyph "Smile" gives "Glyph-Smile"; a set with no entry uses its own
    // name as prefix.
    std::string name(prefix == glyphSets_.end() ? set : std::string_view(prefix->second));
    name.append("-").append(glyph);
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    return Get(name);
}

}  // namespace kolvar::engine
