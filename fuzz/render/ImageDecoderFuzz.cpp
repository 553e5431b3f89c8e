// Feeds arbitrary bytes to the picture decoder. No input may crash, hang or allocate beyond the
// size limits; a decoded picture matches the size its header gave, and a small one survives a
// trip through the PNG encoder pixel for pixel (the encoder is lossless).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/base/Log.h"
#include "platform/render/ImageCodec.h"

using kolvar::engine::kMaxImageSide;
using kolvar::render::ImageCodec;

namespace {
// Re-encoding costs far more than decoding; pictures past this many pixels are only decoded.
constexpr long kMaxRoundTripPixels = 128 * 128;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool quiet = (kolvar::base::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);
    ImageCodec codec;

    std::string headerError;
    const auto header = ImageCodec::ReadHeader(bytes, headerError);
    if (header.has_value() == !headerError.empty()) std::abort();

    std::string error;
    const auto texture = codec.Decode(bytes, error);
    if (!texture) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (!header || texture->Width() != header->width || texture->Height() != header->height)
        std::abort();
    if (texture->Width() < 1 || texture->Height() < 1 || texture->Width() > kMaxImageSide ||
        texture->Height() > kMaxImageSide)
        std::abort();
    if (texture->Pixels().size() != size_t(texture->Width()) * size_t(texture->Height()) * 4)
        std::abort();

    if (long(texture->Width()) * texture->Height() > kMaxRoundTripPixels) return 0;
    const auto png = codec.EncodePng(*texture);
    if (png.empty()) std::abort();
    std::string againError;
    const auto again = codec.Decode(png, againError);
    if (!again || again->Width() != texture->Width() || again->Height() != texture->Height() ||
        again->Pixels() != texture->Pixels())
        std::abort();
    return 0;
}
