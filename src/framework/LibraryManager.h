#pragma once
// The sprite library: pictures by plain name from "Sprites/", decoded once and kept, with the
// nine-slice borders of a fixed table. Names are plain: one with "/", "\" or ".." is refused.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::framework {

enum class TextureFormat { RGBA32 };

class LibraryManager {
public:
    static inline TextureFormat LibraryTextureFormat = TextureFormat::RGBA32;

    static void loadAssets();
    static std::shared_ptr<const engine::Sprite> getSprite(std::string_view name);
    static std::shared_ptr<const engine::Sprite> loadSprite(std::string_view name);
    static engine::SpriteBorder getBorder(std::string_view name);
    static bool IsPlainName(std::string_view name);

private:
    static void addBorders();
};

struct SpriteHelper {
    static std::shared_ptr<const engine::Sprite> ToSprite(std::string_view name) {
        return LibraryManager::getSprite(name);
    }
};

// Fills its object's image from the library by name, once.
class SpriteManager : public engine::Cloneable<SpriteManager> {
public:
    std::string AssetName;
    void Awake() override {
        if (!AssetName.empty()) Load();
    }
    void Load();
    bool Loaded() const { return loaded_; }

private:
    std::string loadedName_;
    bool loaded_ = false;
};

}  // namespace kolvar::framework
