#include <gtest/gtest.h>

#include "platform/engine/ui/Sprite.h"
#include "platform/render/PixelBuffer.h"

namespace kolvar::render {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{128, 128, 128, 255};

std::vector<uint8_t> Solid(int w, int h, Rgba8 c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

void Put(std::vector<uint8_t>& px, int w, int x, int y, Rgba8 c) {
    uint8_t* p = &px[(size_t(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void ExpectNear(Rgba8 got, Rgba8 want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

TEST(PixelBuffer, UnscaledImageCopiesPixelsExactly) {
    std::vector<uint8_t> px = Solid(4, 3, kWhite);
    Put(px, 4, 0, 0, kRed);
    Put(px, 4, 3, 0, kGreen);
    Put(px, 4, 0, 2, kBlue);
    Put(px, 4, 2, 1, Rgba8{10, 20, 30, 255});
    PixelBuffer canvas(10, 10);
    canvas.Clear(kBlack);
    canvas.DrawImage({px.data(), 4, 3}, {0, 0, 4, 3}, Quad::Rect(2, 5, 4, 3), kWhite);
    EXPECT_EQ(canvas.At(2, 5), kRed);
    EXPECT_EQ(canvas.At(5, 5), kGreen);
    EXPECT_EQ(canvas.At(2, 7), kBlue);
    EXPECT_EQ(canvas.At(4, 6), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(canvas.At(1, 5), kBlack);  // nothing outside the destination
    EXPECT_EQ(canvas.At(6, 5), kBlack);
    EXPECT_EQ(canvas.At(2, 8), kBlack);
}

TEST(PixelBuffer, TintAndAlphaBlendOverTheBackground) {
    struct Case {
        Rgba8 source, tint, background, expected;
    };
    const Case cases[] = {
        {kWhite, kRed, kBlack, kRed},                                       // tint multiplies
        {kWhite, Rgba8{0, 0, 0, 128}, kWhite, Rgba8{127, 127, 127, 255}},   // half black over white
        {Rgba8{255, 255, 255, 128}, kBlue, kRed, Rgba8{127, 0, 128, 255}},  // source alpha too
        {Rgba8{255, 255, 255, 128}, Rgba8{255, 255, 255, 128}, kBlack,
         Rgba8{64, 64, 64, 255}},                           // alphas multiply
        {kWhite, Rgba8{255, 255, 255, 0}, kGreen, kGreen},  // invisible
    };
    for (const auto& c : cases) {
        auto px = Solid(2, 2, c.source);
        PixelBuffer canvas(4, 4);
        canvas.Clear(c.background);
        canvas.DrawImage({px.data(), 2, 2}, {0, 0, 2, 2}, Quad::Rect(0, 0, 4, 4), c.tint);
        ExpectNear(canvas.At(1, 1), c.expected, 1, "case");
    }
}

TEST(PixelBuffer, ScaledDrawNeverSamplesOutsideItsSourceRect) {
    // A 2x2 green cell inside a red texture, magnified 20 times: no red may bleed in at the edges.
    std::vector<uint8_t> px = Solid(4, 4, kRed);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) Put(px, 4, x, y, kGreen);
    PixelBuffer canvas(60, 60);
    canvas.Clear(kBlack);
    canvas.DrawImage({px.data(), 4, 4}, {1, 1, 2, 2}, Quad::Rect(10, 10, 40, 40), kWhite);
    for (int i = 10; i < 50; ++i) {
        EXPECT_EQ(canvas.At(i, 10), kGreen) << i;
        EXPECT_EQ(canvas.At(i, 49), kGreen) << i;
        EXPECT_EQ(canvas.At(10, i), kGreen) << i;
        EXPECT_EQ(canvas.At(49, i), kGreen) << i;
    }
    EXPECT_EQ(canvas.At(9, 9), kBlack);
    EXPECT_EQ(canvas.At(50, 50), kBlack);
}

TEST(PixelBuffer, MagnifiedShapeEdgesKeepTheirColour) {
    // An opaque red pixel beside a transparent black one, magnified over white: the edge fades
    // from red to white. Interpolating straight colours would pull it towards dark red.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 0, 0};
    struct Case {
        Rgba8 tint;
    };
    const Case cases[] = {{kWhite}, {Rgba8{255, 255, 255, 128}}, {Rgba8{255, 0, 0, 255}}};
    for (const auto& c : cases) {
        PixelBuffer canvas(40, 1);
        canvas.Clear(kWhite);
        canvas.DrawImage({px.data(), 2, 1}, {0, 0, 2, 1}, Quad::Rect(0, 0, 40, 1), c.tint);
        int faded = 0;
        for (int x = 0; x < 40; ++x) {
            const Rgba8 p = canvas.At(x, 0);
            EXPECT_EQ(p.r, 255) << x;
            EXPECT_EQ(p.g, p.b) << x;
            if (p.g > 20 && p.g < 235) ++faded;
        }
        EXPECT_GT(faded, 5);
        EXPECT_EQ(canvas.At(39, 0), kWhite);
    }
}

TEST(PixelBuffer, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30x30 sprite, border 10 on every side: red corners, green edges, blue centre.
    std::vector<uint8_t> px = Solid(30, 30, kBlue);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            if (edgeX && edgeY)
                Put(px, 30, x, y, kRed);
            else if (edgeX || edgeY)
                Put(px, 30, x, y, kGreen);
        }
    // A dark dot in the top-left corner piece shows that the corner is not flipped or scaled.
    Put(px, 30, 2, 3, kBlack);
    auto texture = std::make_shared<engine::Texture>(30, 30, px);
    auto sprite = engine::Sprite::Whole("Panel", texture, {10, 10, 10, 10});
    ASSERT_TRUE(sprite);
    engine::NineSlicePatch patches[9];
    const float W = 120, H = 50;
    const int n = engine::ComputeNineSlice(*sprite, W, H, patches);
    ASSERT_EQ(n, 9);
    PixelBuffer canvas(140, 70);
    canvas.Clear(kWhite);
    constexpr int ox = 10, oy = 10;  // top-left of the element on the canvas
    for (int i = 0; i < n; ++i) {
        const auto& p = patches[i];
        // Patches are bottom-left based; the canvas is top-left based.
        SourceRect src{p.srcX, 30 - (p.srcY + p.srcH), p.srcW, p.srcH};
        canvas.DrawImage(
            {texture->Pixels().data(), 30, 30}, src,
            Quad::Rect(float(ox) + p.dstX, float(oy) + (H - (p.dstY + p.dstH)), p.dstW, p.dstH),
            kWhite);
    }
    struct Probe {
        int x, y;
        Rgba8 colour;
    };
    const Probe probes[] = {
        {ox + 0, oy + 0, kRed},     {ox + 9, oy + 9, kRed},     // top-left corner, unscaled
        {ox + 2, oy + 3, kBlack},                               // its dot, where it was
        {ox + 119, oy + 49, kRed},  {ox + 110, oy + 40, kRed},  // bottom-right corner
        {ox + 119, oy + 0, kRed},   {ox + 0, oy + 49, kRed},     {ox + 10, oy + 2, kGreen},
        {ox + 109, oy + 7, kGreen},                             // top edge stretched to 100 px
        {ox + 3, oy + 10, kGreen},  {ox + 3, oy + 39, kGreen},  // left edge stretched to 30 px
        {ox + 10, oy + 10, kBlue},  {ox + 60, oy + 25, kBlue},   {ox + 109, oy + 39, kBlue},
        {ox - 1, oy + 20, kWhite},  {ox + 120, oy + 20, kWhite}, {ox + 20, oy + 50, kWhite},
    };
    for (const auto& pr : probes)
        EXPECT_EQ(canvas.At(pr.x, pr.y), pr.colour) << pr.x << "," << pr.y;
}

TEST(PixelBuffer, ClipRectanglesNestAndLimitEveryDraw) {
    PixelBuffer canvas(20, 20);
    canvas.Clear(kBlack);
    canvas.PushClip({5, 5, 10, 10});
    canvas.PushClip({0, 8, 20, 20});  // intersects to 5..15 x 8..15
    EXPECT_EQ(canvas.Clip(), (RectI{5, 8, 10, 7}));
    canvas.FillQuad(Quad::Rect(0, 0, 20, 20), kRed);
    const uint8_t mask[4] = {255, 255, 255, 255};
    canvas.DrawCoverage(mask, 2, 2, 2, 4, 4, kGreen);  // wholly outside the clip
    canvas.PopClip();
    canvas.FillQuad(Quad::Rect(0, 0, 20, 6), kBlue);  // only rows 5 of the outer clip
    canvas.PopClip();
    canvas.PopClip();  // popping the last one is harmless
    canvas.FillQuad(Quad::Rect(19, 19, 1, 1), kWhite);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Rgba8 want = kBlack;
            if (x >= 5 && x < 15 && y >= 8 && y < 15) want = kRed;
            if (x >= 5 && x < 15 && y == 5) want = kBlue;
            if (x == 19 && y == 19) want = kWhite;
            ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
        }
}

TEST(PixelBuffer, RotatedQuadMapsTheSourceOntoItsCorners) {
    // Left half red, right half green; drawn turned a quarter clockwise on screen, the red half
    // must land at the top.
    std::vector<uint8_t> px = Solid(2, 1, kRed);
    Put(px, 2, 1, 0, kGreen);
    PixelBuffer canvas(30, 30);
    canvas.Clear(kBlack);
    // Top-left corner of the source goes to (25, 5); its top edge runs downwards.
    Quad q{{25, 5}, {25, 25}, {5, 5}};
    canvas.DrawImage({px.data(), 2, 1}, {0, 0, 2, 1}, q, kWhite);
    EXPECT_EQ(canvas.At(15, 7), kRed);
    EXPECT_EQ(canvas.At(15, 22), kGreen);
    EXPECT_EQ(canvas.At(2, 15), kBlack);
    EXPECT_EQ(canvas.At(27, 15), kBlack);
}

TEST(PixelBuffer, CoverageDrawsTextColourWithItsAlpha) {
    const uint8_t mask[6] = {0, 128, 255, 255, 128, 0};
    PixelBuffer canvas(5, 4);
    canvas.Clear(kWhite);
    canvas.DrawCoverage(mask, 3, 2, 3, 1, 1, Rgba8{0, 0, 0, 255});
    EXPECT_EQ(canvas.At(1, 1), kWhite);
    ExpectNear(canvas.At(2, 1), kGrey, 1, "half");
    EXPECT_EQ(canvas.At(3, 1), kBlack);
    EXPECT_EQ(canvas.At(1, 2), kBlack);
    EXPECT_EQ(canvas.At(4, 1), kWhite);
}

}  // namespace
}  // namespace kolvar::render
