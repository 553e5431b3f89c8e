/*
 * Hands out sprites by name from the shared SpriteStore and registers the nine-slice borders there
 * before it loads a name that is not cached. getSprite is the usual way in: it checks the name,
 * tries the cache, then goes through addBorders to loadSprite. SpriteManager uses that path to
 * fill the image components of its own object.
 */
#include "framework/LibraryManager.h"

#include <array>
#include <utility>

#include "platform/base/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::framework {

namespace {
struct Row {
    const char* name;
    engine::SpriteBorder border;
};
// The size must match the number of rows. A larger size would leave rows with a null name, which
// the comparison in getBorder cannot take.
constexpr std::array<Row, 33> kBorders{{
    {"Room-Chat-InputBackground", {25, 20, 160, 20}},
    {"HowTo-Background", {35, 35, 35, 35}},
    {"Scoreboard-Background", {60, 145, 60, 60}},
    {"Scoreboard-Borders", {12, 12, 12, 12}},
    {"InviteRequest-Border", {15, 15, 15, 15}},
    {"InviteRequest-Background", {65, 55, 65, 125}},
    {"DoubleBG", {65, 55, 65, 125}},
    {"GameStarting-Background", {55, 55, 55, 120}},
    {"Admin-PanelBackground", {20, 20, 20, 20}},
    {"Admin-TextAreaBackground", {22, 22, 22, 22}},
    {"Admin-InputBackground", {15, 15, 15, 15}},
    {"Admin-BrownBackground", {360, 30, 360, 30}},
    {"Profile-Admin-SelectionBackground", {12, 12, 12, 12}},
    {"CreateGame-Background", {90, 280, 90, 90}},
    {"GameSettings-Background", {55, 160, 55, 120}},
    {"Room-GamesBackground", {150, 60, 150, 60}},
    {"Room-UserListBackground", {150, 150, 150, 150}},
    {"Game-Background", {0, 110, 0, 110}},
    {"Game-Background-Header", {0, 110, 0, 110}},
    {"Profile-LevelBar", {15, 0, 15, 0}},
    {"ButtonPurple", {60, 0, 60, 0}},
    {"ButtonBlue", {60, 0, 60, 0}},
    {"ButtonYellow", {60, 0, 60, 0}},
    {"ButtonRed", {60, 0, 60, 0}},
    {"ChatPanelBackground", {100, 100, 100, 100}},
    {"ChatPanelTextBackground", {100, 100, 100, 100}},
    {"ChatPanelItemBackground", {30, 30, 30, 30}},
    {"ChatPanelItemBackgroundRight", {30, 30, 30, 30}},
    {"Prize-Background", {100, 100, 100, 100}},
    {"ButtonChatRed", {20, 20, 20, 20}},
    {"ButtonChatBlue", {20, 20, 20, 20}},
    {"BuyGoldVipBg", {70, 70, 70, 70}},
    {"BuyGoldVipRow", {100, 0, 100, 0}},
}};
// Never cleared, so the table is handed to the store once per process, whether loadAssets or
// getSprite comes first.
bool bordersAdded = false;
}  // namespace

void LibraryManager::addBorders() {
    if (bordersAdded) return;
    bordersAdded = true;
    auto& store = engine::SpriteStore::Default();
    for (const Row& row : kBorders) store.SetBorder(row.name, row.border);
}

void LibraryManager::loadAssets() {
    base::Log::Info("LibraryManager : LoadAssets()");
    addBorders();
}

engine::SpriteBorder LibraryManager::getBorder(std::string_view name) {
    for (const Row& row : kBorders)
        if (name == row.name) return row.border;
    // A name outside the table gets a value-initialized border; the match is exact, including
    // case.
    return {};
}

// "ButtonRed" and "a.b" pass, "a/b" and "a..b" do not. An empty name passes too, so callers test
// for that first.
bool LibraryManager::IsPlainName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::shared_ptr<const engine::Sprite> LibraryManager::getSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    if (!IsPlainName(name)) {
        base::Log::Warning("LibraryManager: refused sprite name \"", name, "\"");
        return nullptr;
    }
    auto& store = engine::SpriteStore::Default();
    if (store.IsCached(name)) return store.Get(name);
    // Has to come before loadSprite, which does not register borders itself.
    addBorders();
    return loadSprite(name);
}

std::shared_ptr<const engine::Sprite> LibraryManager::loadSprite(std::string_view name) {
    // The checks are repeated because loadSprite is public and can be called without going through
    // getSprite.
    if (name.empty()) return nullptr;
    if (!IsPlainName(name)) {
        base::Log::Warning("LibraryManager: refused sprite name \"", name, "\"");
        return nullptr;
    }
    auto sprite = engine::SpriteStore::Default().Get(name);
    if (!sprite) base::Log::Error("Asset : ", name, " Not Found");
    return sprite;
}

void SpriteManager::Load() {
    if (loaded_) return;
    // Set before the lookup, so a name that is not found is not tried again, and a later change of
    // AssetName has no effect.
    loaded_ = true;
    loadedName_ = AssetName;
    auto sprite = LibraryManager::getSprite(AssetName);
    if (!sprite) return;
    // The two lookups are independent: an object with both components gets both filled, the raw
    // image with the bare texture.
    if (auto* image = Object()->Find<engine::Image>()) image->SetSprite(sprite);
    if (auto* raw = Object()->Find<engine::RawImage>()) raw->SetTexture(sprite->TextureRef());
}

}  // namespace kolvar::framework
