#pragma once
// Picture decoding and encoding, implemented by the renderer (the engine never includes SDL).
// Decoders check the header before allocating: at most kMaxImageBytes in and
// kMaxImageSide x kMaxImageSide pixels; truncated or corrupt data fails cleanly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/ui/Texture.h"

namespace kolvar::engine {

inline constexpr size_t kMaxImageBytes = 8u * 1024 * 1024;
inline constexpr int kMaxImageSide = 4096;

class IImageDecoder {
public:
    virtual ~IImageDecoder() = default;
    // PNG or JPEG bytes to an RGBA32 texture; null on failure, with the reason in error.
    virtual std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string& error) = 0;
};

class IImageEncoder {
public:
    virtual ~IImageEncoder() = default;
    // An RGBA32 texture to PNG bytes; empty on failure.
    virtual std::vector<uint8_t> EncodePng(const Texture& texture) = 0;
};

}  // namespace kolvar::engine
