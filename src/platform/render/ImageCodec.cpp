/*
 * Turns PNG and JPEG bytes into RGBA textures, and pixels back into PNG bytes, all in memory.
 * Decoding runs from cheap checks to costly ones: total size, format and dimensions from the
 * header, completeness of the data, and only then the SDL_image decoder, whose result must agree
 * with the header. A refused picture yields null and a reason in the caller's error string, while
 * failed encoding yields an empty vector. Nothing is kept between calls.
 */
#include "platform/render/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/base/Log.h"

namespace kolvar::render {
namespace {

// Reads four bytes, most significant first; the caller checks that they exist. The casts keep a
// first byte of 0x80 or more from being shifted into the sign bit of an int.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The markers left out share the range but do not start a frame: C4 holds Huffman tables, C8 is
// reserved and CC sets arithmetic coding.
bool IsSofMarker(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the segments after the two-byte start marker until a frame header gives the size. The
// caller has already matched the first three bytes.
std::optional<ImageHeader> ReadJpegHeader(std::span<const uint8_t> b, std::string& error) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) {
            error = "corrupt JPEG segment";
            return std::nullopt;
        }
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            // Steps one byte only, so that the last 0xFF of a padded row serves as the marker's
            // prefix.
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // image data before any frame header
        const uint16_t len = Be16(&b[i + 2]);
        // The length counts its own two bytes, so anything smaller is impossible.
        if (len < 2) {
            error = "corrupt JPEG segment";
            return std::nullopt;
        }
        if (IsSofMarker(marker)) {
            // The size fields end at i + 8, and a segment that holds them is at least 7 long:
            // length 2, precision 1, height 2, width 2.
            if (i + 9 > b.size() || len < 7) break;
            // Height is stored before width: bytes 01 E0 02 80 from i + 5 mean 640 wide and 480
            // high.
            return ImageHeader{ImageFormat::Jpeg, int(Be16(&b[i + 7])), int(Be16(&b[i + 5]))};
        }
        // The two marker bytes are not part of the length: a segment of length 16 moves i on by
        // 18.
        i += 2 + size_t(len);
    }
    error = "JPEG without a frame header";
    return std::nullopt;
}

// JPEG decoders treat a missing end as a warning and pad with grey; we want a clean failure.
bool JpegHasEnd(std::span<const uint8_t> b) {
    // Only the last 64 bytes are searched, which allows for a few stray bytes after the end
    // marker. With 100 bytes, from is 36 and i runs from 99 down to 37. Short data is searched
    // from just after the start marker.
    const size_t from = b.size() > 64 ? b.size() - 64 : 2;
    for (size_t i = b.size(); i-- > from + 1;)
        if (b[i - 1] == 0xFF && b[i] == 0xD9) return true;
    return false;
}

// A write-only SDL stream appending to a vector, for encoding into memory.
struct VectorStream {
    // The stream holds a bare pointer to the vector, which must outlive it and stay in place.
    static SDL_RWops* Open(std::vector<uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->size = [](SDL_RWops* ctx) -> Sint64 { return Sint64(Self(ctx).size()); };
        // Seeking moves nothing and reports the end, since writes can only append.
        rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 { return Sint64(Self(ctx).size()); };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
            const auto* bytes = static_cast<const uint8_t*>(p);
            Self(ctx).insert(Self(ctx).end(), bytes, bytes + size * n);
            return n;
        };
        // Frees the stream alone; the vector stays with the caller.
        rw->close = [](SDL_RWops* ctx) -> int {
            SDL_FreeRW(ctx);
            return 0;
        };
        return rw;
    }
    static std::vector<uint8_t>& Self(SDL_RWops* ctx) {
        return *static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    }
};

// Every chunk must lie inside the data, up to and including IEND: the PNG reader would otherwise
// go on inflating past a short read.
bool PngChunksFit(std::span<const uint8_t> b) {
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t length = Be32(&b[at]);
        // A chunk is its data plus 12 bytes: length, type and checksum. The loop condition ensures
        // that the subtraction cannot wrap, whereas adding 12 to a huge length could.
        if (length > b.size() - at - 12) return false;
        const bool end = std::memcmp(&b[at + 4], "IEND", 4) == 0;
        at += size_t(length) + 12;
        if (end) return true;
    }
    return false;
}

}  // namespace

std::optional<ImageHeader> ImageCodec::ReadHeader(std::span<const uint8_t> b, std::string& error) {
    if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) {
        // 33 bytes are the 8-byte signature and the whole header chunk, 12 + 13, so the reads
        // below stay inside.
        if (b.size() < 33 || Be32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) {
            error = "PNG without a header chunk";
            return std::nullopt;
        }
        const uint32_t w = Be32(&b[16]), h = Be32(&b[20]);
        // Larger values would turn negative as int. Zero passes here and is refused by Decode.
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
            error = "PNG size out of range";
            return std::nullopt;
        }
        return ImageHeader{ImageFormat::Png, int(w), int(h)};
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ReadJpegHeader(b, error);
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

std::shared_ptr<engine::Texture> ImageCodec::Decode(std::span<const uint8_t> bytes,
                                                    std::string& error) {
    if (bytes.size() > engine::kMaxImageBytes) {
        error = "picture larger than " + std::to_string(engine::kMaxImageBytes) + " bytes";
        return nullptr;
    }
    const auto header = ReadHeader(bytes, error);
    if (!header) return nullptr;
    if (header->width <= 0 || header->height <= 0 || header->width > engine::kMaxImageSide ||
        header->height > engine::kMaxImageSide) {
        error = "picture of " + std::to_string(header->width) + "x" +
                std::to_string(header->height) + " pixels is outside 1.." +
                std::to_string(engine::kMaxImageSide);
        return nullptr;
    }
    if (header->format == ImageFormat::Jpeg && !JpegHasEnd(bytes)) {
        error = "truncated JPEG";
        return nullptr;
    }
    if (header->format == ImageFormat::Png && !PngChunksFit(bytes)) {
        error = "truncated PNG";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // The format's own reader: a typed load would still let SDL_image pick any decoder (SVG among
    // them) from the contents.
    SDL_Surface* loaded =
        header->format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // These loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!loaded) {
        error = std::string("undecodable picture: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    // The limits were checked on the header's numbers only, so a surface of another size must not
    // get through.
    if (rgba->w != header->width || rgba->h != header->height) {
        SDL_FreeSurface(rgba);
        error = "picture size differs from its header";
        return nullptr;
    }
    // Surface rows may be padded, while the texture takes them tightly packed, hence the copy row
    // by row.
    std::vector<uint8_t> px(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[size_t(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto texture = std::make_shared<engine::Texture>(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return texture;
}

std::vector<uint8_t> ImageCodec::EncodePng(const engine::Texture& texture) {
    // The encoder reads width * height * 4 bytes through a bare pointer, so a shorter buffer has
    // to be turned away here.
    if (texture.Pixels().size() != size_t(texture.Width()) * texture.Height() * 4) return {};
    return EncodePngPixels(texture.Pixels().data(), texture.Width(), texture.Height());
}

std::vector<uint8_t> ImageCodec::EncodePngPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    // SDL only reads through the pointer; the surface is freed before we return.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height,
                                                        32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        base::Log::Error("PNG encoding: ", SDL_GetError());
        return {};
    }
    std::vector<uint8_t> out;
    SDL_RWops* rw = VectorStream::Open(out);
    // The 1 makes SDL_image close the stream, which runs the close hook above.
    const int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
    SDL_FreeSurface(s);
    if (rc != 0) {
        base::Log::Error("PNG encoding: ", IMG_GetError());
        return {};
    }
    return out;
}

}  // namespace kolvar::render
