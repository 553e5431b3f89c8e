/*
 * Builds small pictures in memory, then decodes them whole, damaged or with altered headers to pin
 * down what ImageCodec accepts and refuses. Noise supplies repeatable pixels; Jpeg and the palette
 * test encode through SDL_image directly, while the other PNGs start from EncodePng. A refusal
 * shows as a null texture from Decode with a reason in the error argument, and ReadHeader gives
 * the size a picture claims. Several tests cut or edit at fixed PNG offsets, which works because
 * the size sits in the chunk right after the signature. The last test hands a decoded texture on
 * to Sprite::Create.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/Log.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/render/ImageCodec.h"

namespace kolvar::render {
namespace {

using engine::Texture;

// A picture with varied pixels, so that the encoders cannot squeeze it to a few bytes.
std::shared_ptr<Texture> Noise(int w, int h) {
    // Widening w first makes the whole product size_t arithmetic instead of int.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    uint32_t seed = 12345;
    for (auto& b : px) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed start value gives the same picture
        // on every run. Bits 16 to 23 are used because the lowest bits of such a generator repeat
        // after a few steps.
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return std::make_shared<Texture>(w, h, std::move(px));
}

std::vector<uint8_t> Jpeg(int w, int h) {
    auto t = Noise(w, h);
    // The surface borrows the texture's pixels without copying them, so t must outlive s. A row is
    // w * 4 bytes with no padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t->Pixels().data()), w,
                                                        h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> buf(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, 90), 0) << IMG_GetError();
    // The stream position is the number of bytes written, so it must be read before the stream is
    // closed. Passing 0 as the third argument above kept the save call from closing it.
    buf.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buf;
}

// PNG stores its integers with the highest byte first: 00 00 10 01 reads as 4097.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndWritesAValidHeader) {
    ImageCodec codec;
    // Includes fully transparent and half transparent pixels: RGBA must survive as it is.
    std::vector<uint8_t> px = {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,
                               10,  20, 30, 40,  255, 255, 255, 255, 0, 0, 0,   255};
    Texture t(3, 2, px);
    auto png = codec.EncodePng(t);
    // 33 bytes are the 8-byte signature plus the IHDR chunk: 4 for the length, 4 for the type, 13
    // of data and 4 of CRC. That puts the type at 12, the width at 16 and the height at 20.
    ASSERT_GT(png.size(), 33u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), sig, 8), 0);
    EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
    EXPECT_EQ(Be32(&png[16]), 3u);
    EXPECT_EQ(Be32(&png[20]), 2u);
    std::string error;
    auto back = codec.Decode(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(back->Pixels(), px);

    // Noise fills the alpha bytes too, so this compares many translucent pixels over rows of an
    // odd width.
    auto big = Noise(97, 31);
    auto png2 = codec.EncodePng(*big);
    auto back2 = codec.Decode(png2, error);
    ASSERT_TRUE(back2) << error;
    EXPECT_EQ(back2->Pixels(), big->Pixels());
}

TEST(ImageCodec, PalettedAndGreyPngsDecodeToRgba) {
    // Pictures from outside are not always RGBA: an 8-bit palette with a transparent entry.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(s);
    const SDL_Color colours[3] = {{255, 0, 0, 255}, {0, 128, 255, 255}, {0, 0, 0, 0}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
    const uint8_t index[8] = {0, 1, 2, 0, 1, 1, 0, 2};
    // Rows are copied one at a time because SDL may pad them: the pitch can be larger than the 4
    // bytes of indices.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, index + y * 4, 4);
    std::vector<uint8_t> buf(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
    ASSERT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    buf.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    ImageCodec codec;
    std::string error;
    auto t = codec.Decode(buf, error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->Width(), 4);
    for (int i = 0; i < 8; ++i) {
        // The expected colour goes through the palette by hand: pixel 2 has index 2, so all four
        // of its channels must be 0.
        const SDL_Color& want = colours[index[i]];
        const uint8_t* got = &t->Pixels()[size_t(i) * 4];
        EXPECT_EQ(got[0], want.r) << i;
        EXPECT_EQ(got[1], want.g) << i;
        EXPECT_EQ(got[2], want.b) << i;
        EXPECT_EQ(got[3], want.a) << i;
    }
}

TEST(ImageCodec, JpegDecodesToOpaqueRgba) {
    ImageCodec codec;
    auto jpg = Jpeg(40, 24);
    std::string error;
    auto t = codec.Decode(jpg, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->Width(), 40);
    EXPECT_EQ(t->Height(), 24);
    ASSERT_EQ(t->Pixels().size(), 40u * 24 * 4);
    // Alpha is every fourth byte, starting at 3. The source noise had varied alpha, but JPEG
    // stores none, so the decoder has to fill in 255.
    for (size_t i = 3; i < t->Pixels().size(); i += 4) ASSERT_EQ(t->Pixels()[i], 255);
}

TEST(ImageCodec, TruncatedOrCorruptDataFailsCleanly) {
    ImageCodec codec;
    const auto png = codec.EncodePng(*Noise(64, 64));
    const auto jpg = Jpeg(64, 64);
    ASSERT_GT(png.size(), 1000u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // n must not exceed v.size(), or the end iterator would lie past the data.
    auto cut = [](const std::vector<uint8_t>& v, size_t n) {
        return std::vector<uint8_t>(v.begin(), v.begin() + n);
    };
    std::vector<uint8_t> flipped = png;
    flipped[png.size() / 2] ^= 0xFF;  // inside the compressed data: the chunk CRC no longer matches
    // A JPEG start and frame header whose body is an SVG document: only the JPEG reader may see it.
    std::vector<uint8_t> svgInJpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x01, 0x01,
                                      0x08, 0x00, 0x04, 0x00, 0x04};
    const std::string svg = "<svg width=\"4\" height=\"4\"></svg>" + std::string(200, ' ');
    svgInJpeg.insert(svgInJpeg.end(), svg.begin(), svg.end());
    svgInJpeg.push_back(0xFF);
    svgInJpeg.push_back(0xD9);
    // The first data chunk claims megabytes that the file does not hold.
    std::vector<uint8_t> longIdat = cut(png, 33);
    // The length 0x00900000 is 9,437,184 bytes, yet only four bytes follow the chunk type.
    const uint8_t idat[] = {0x00, 0x90, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x01, 0x02};
    longIdat.insert(longIdat.end(), std::begin(idat), std::end(idat));
    // The PNG cuts follow the layout: 8 ends after the signature, 20 keeps the width but loses the
    // height, and 33 ends exactly after the header chunk.
    std::vector<Case> cases = {
        {"empty", {}},
        {"signature only", cut(png, 8)},
        {"PNG cut inside the header", cut(png, 20)},
        {"PNG header but no data", cut(png, 33)},
        {"PNG cut in half", cut(png, png.size() / 2)},
        {"PNG corrupt data", flipped},
        {"JPEG start marker only", cut(jpg, 4)},
        {"JPEG cut in half", cut(jpg, jpg.size() / 2)},
        {"JPEG without its end marker", cut(jpg, jpg.size() - 2)},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"JPEG markers around a vector drawing", svgInJpeg},
        {"PNG data chunk longer than the file", longIdat},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that a reason left by the previous one cannot satisfy
        // the check.
        std::string error;
        EXPECT_EQ(codec.Decode(c.bytes, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ImageCodec, DamagedPicturesNeverBreakTheDecoder) {
    // Deterministic damage to real pictures: flipped bytes, cuts and splices. Each either decodes
    // to a texture matching its header or fails with a reason; the sanitizers watch the rest.
    ImageCodec codec;
    const std::vector<std::vector<uint8_t>> originals = {codec.EncodePng(*Noise(37, 23)),
                                                         Jpeg(37, 23)};
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits matters because the results are used modulo small numbers, where
        // the weak low bits would give short cycles.
        return seed >> 8;
    };
    int decoded = 0, refused = 0;
    for (const auto& original : originals) {
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes = original;
            const int edits = 1 + int(next() % 6);
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                const size_t at = next() % bytes.size();
                switch (next() % 3) {
                    case 0:
                        // The mask is 1 to 255 and never 0, so this edit always changes the byte.
                        bytes[at] ^= uint8_t(1 + next() % 255);
                        break;
                    case 1:
                        // Keeps at least one byte: at = 0 leaves a single byte, so the modulo by
                        // bytes.size() in the next edit never divides by zero.
                        bytes.resize(std::max<size_t>(at, 1));
                        break;
                    case 2:
                        bytes.insert(bytes.begin() + long(at), uint8_t(next()));
                        break;
                }
            }
            std::string error;
            auto t = codec.Decode(bytes, error);
            if (t) {
                ++decoded;
                std::string headerError;
                // Whatever Decode accepts, ReadHeader must accept as well, and the texture must
                // have the width it reports.
                auto header = ImageCodec::ReadHeader(bytes, headerError);
                ASSERT_TRUE(header);
                EXPECT_EQ(t->Width(), header->width);
                EXPECT_EQ(t->Pixels().size(), size_t(t->Width()) * t->Height() * 4);
            } else {
                ++refused;
                EXPECT_FALSE(error.empty());
            }
        }
    }
    // There are 300 rounds, 150 for each format. Requiring over 100 refusals shows that the damage
    // really reaches the checks.
    EXPECT_GT(refused, 100);
}

TEST(ImageCodec, SizeLimitsAreCheckedFromTheHeader) {
    ImageCodec codec;
    const auto png = codec.EncodePng(*Noise(8, 8));
    // The header claims a size; the data behind it is for 8 x 8. A refused size must be refused
    // before decoding, with the size in the reason.
    struct Case {
        uint32_t w, h;
        bool refused;
    };
    // The sizes lie just past the limit on each side, far past it, at zero and beyond the range of
    // int. The last row writes back 8 x 8, leaving the bytes as they were, so it must decode.
    const Case cases[] = {{4097, 8, true}, {8, 4097, true},        {100000, 100000, true},
                          {0, 8, true},    {0x80000000u, 8, true}, {8, 8, false}};
    for (const auto& c : cases) {
        auto bytes = png;
        PutBe32(&bytes[16], c.w);
        PutBe32(&bytes[20], c.h);
        std::string error;
        auto header = ImageCodec::ReadHeader(bytes, error);
        // ReadHeader reports a size even when Decode will refuse it, including 0 and 4097. Only a
        // width that does not fit in an int is left out of this check.
        if (c.w <= 0x7FFFFFFF) {
            ASSERT_TRUE(header) << c.w;
            EXPECT_EQ(header->width, int(c.w));
            EXPECT_EQ(header->height, int(c.h));
        }
        auto t = codec.Decode(bytes, error);
        EXPECT_EQ(t == nullptr, c.refused) << c.w << "x" << c.h << ": " << error;
    }
    // The largest side that is allowed still decodes.
    std::string error;
    auto wide = codec.Decode(codec.EncodePng(*Noise(4096, 1)), error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->Width(), 4096);

    // A JPEG frame header wider than the limit.
    auto jpg = Jpeg(16, 16);
    // The search starts after the two-byte start marker and looks for a baseline (C0) or
    // progressive (C2) frame header. After the marker come 2 bytes of length, 1 of precision, 2 of
    // height and 2 of width, so the width is at i + 7 and i + 8; the loop bound keeps both inside
    // the data.
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            jpg[i + 7] = 0x10;  // width 0x1001 = 4097
            jpg[i + 8] = 0x01;
            break;
        }
    EXPECT_EQ(codec.Decode(jpg, error), nullptr);
    EXPECT_NE(error.find("4097"), std::string::npos) << error;

    // More than 8 MB in is refused whatever it holds.
    std::vector<uint8_t> huge(engine::kMaxImageBytes + 1, 0);
    // The front is a complete 8 x 8 PNG with an acceptable size, so the header gives no cause for
    // refusal; the rest is zeros.
    std::memcpy(huge.data(), png.data(), png.size());
    EXPECT_EQ(codec.Decode(huge, error), nullptr);
}

TEST(ImageCodec, SpriteRectsMustLieInsideTheDecodedTexture) {
    ImageCodec codec;
    std::string error;
    std::shared_ptr<const Texture> t = codec.Decode(codec.EncodePng(*Noise(64, 32)), error);
    ASSERT_TRUE(t) << error;
    base::LogCapture logs;
    struct Case {
        engine::PixelRect rect;
        engine::SpriteBorder border;
        bool made;
    };
    // Edges may touch the 64 x 32 texture's bounds but not cross them: 60 + 5 = 65 is too wide and
    // 1 + 32 = 33 too high. Opposite borders add up, so 12 + 12 = 24 does not fit in 20, nor does
    // 10 + 11 = 21.
    const Case cases[] = {
        {{0, 0, 64, 32}, {}, true},
        {{10, 4, 20, 20}, {5, 5, 5, 5}, true},
        {{0, 0, 65, 32}, {}, false},
        {{0, 1, 64, 32}, {}, false},
        {{-1, 0, 10, 10}, {}, false},
        {{60, 0, 5, 5}, {}, false},
        {{0, 0, 0, 10}, {}, false},
        {{0, 0, 20, 20}, {12, 0, 12, 0}, false},  // borders wider than the rect
        {{0, 0, 20, 20}, {0, 10, 0, 11}, false},
    };
    for (const auto& c : cases) {
        auto s = engine::Sprite::Create("S", t, c.rect, 0.5f, 0.5f, c.border);
        EXPECT_EQ(s != nullptr, c.made)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
    // Counts over the whole table: the refusals together must leave at least one line in the log.
    EXPECT_GE(logs.Lines().size(), 1u);
}

}  // namespace
}  // namespace kolvar::render
