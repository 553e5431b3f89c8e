#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::engine {
namespace {

TEST(SpriteTest, RectOutsideTheTextureOrOversizedBorderGivesNoSprite) {
    auto tex = Texture::Filled(64, 32, 0xffffffff);
    struct Case {
        PixelRect rect;
        SpriteBorder border;
        bool made;
    } cases[] = {
        {{0, 0, 64, 32}, {}, true},
        {{10, 5, 54, 27}, {}, true},   // flush with the right and top edges
        {{10, 5, 55, 27}, {}, false},  // one past the right edge
        {{0, 1, 64, 32}, {}, false},   // one past the top
        {{-1, 0, 10, 10}, {}, false},
        {{0, 0, 0, 10}, {}, false},
        {{0, 0, 64, 32}, {32, 0, 32, 0}, true},  // borders exactly fill the width
        {{0, 0, 64, 32}, {33, 0, 32, 0}, false},
        {{0, 0, 64, 32}, {0, 20, 0, 13}, false},
    };
    base::LogCapture log;
    for (const Case& c : cases) {
        auto s = Sprite::Create("s", tex, c.rect, 0.5f, 0.5f, c.border);
        EXPECT_EQ(s != nullptr, c.made)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
    EXPECT_GE(log.Count(base::LogLevel::Error), 6u);
}

TEST(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    auto s = Sprite::Whole("panel", Texture::Filled(100, 60, 0xffffffff), {10, 20, 30, 5});
    NineSlicePatch p[9];
    ASSERT_EQ(ComputeNineSlice(*s, 400, 200, p), 9);
    // Bottom-left corner: unscaled.
    EXPECT_FLOAT_EQ(p[0].dstW, 10);
    EXPECT_FLOAT_EQ(p[0].dstH, 20);
    // Centre: source 60 x 35 stretched to 360 x 175.
    EXPECT_FLOAT_EQ(p[4].srcW, 60);
    EXPECT_FLOAT_EQ(p[4].srcH, 35);
    EXPECT_FLOAT_EQ(p[4].dstX, 10);
    EXPECT_FLOAT_EQ(p[4].dstW, 360);
    EXPECT_FLOAT_EQ(p[4].dstH, 175);
    // Top-right corner ends at the far corner.
    EXPECT_FLOAT_EQ(p[8].dstX + p[8].dstW, 400);
    EXPECT_FLOAT_EQ(p[8].dstY + p[8].dstH, 200);
    // Too narrow for both borders: they shrink together, the middle column vanishes.
    int n = ComputeNineSlice(*s, 20, 200, p);
    EXPECT_EQ(n, 6);
    EXPECT_FLOAT_EQ(p[0].dstW, 5);
}

TEST(SpriteStoreTest, MissingSpritesAreNotCachedAndGlyphSetsMapToSprites) {
    SpriteStore store(nullptr);
    base::LogCapture log;
    EXPECT_EQ(store.Get(""), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);  // an empty name is quietly nothing
    EXPECT_EQ(store.Get("NoSuchSprite"), nullptr);
    EXPECT_FALSE(store.IsCached("NoSuchSprite"));
    auto glyph = Sprite::Whole("Glyph-tq", Texture::Filled(8, 8, 0xff0000ff));
    store.Put("Glyph-tq", glyph);
    EXPECT_EQ(store.Glyph("EmojiTarvelin", "tq"), glyph);
    EXPECT_EQ(store.Glyph("EmojiTarvelin", "nope"), nullptr);
    EXPECT_EQ(store.Get("../Glyph-tq"), nullptr);
}

}  // namespace
}  // namespace kolvar::engine
