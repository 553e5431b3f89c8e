#pragma once
// PNG and JPEG decoding into RGBA32 textures and PNG encoding, over SDL2_image (no video
// subsystem needed). The size limits are checked from the file's header before any pixel memory
// is allocated; a JPEG that ends before its end-of-image marker is refused rather than shown
// half grey.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/ui/IImageDecoder.h"

namespace kolvar::render {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format;
    int width;
    int height;
};

class ImageCodec final : public engine::IImageDecoder, public engine::IImageEncoder {
public:
    // The format and size from the first bytes; none (with the reason) when unknown or malformed.
    static std::optional<ImageHeader> ReadHeader(std::span<const uint8_t> bytes,
                                                 std::string& error);

    std::shared_ptr<engine::Texture> Decode(std::span<const uint8_t> bytes,
                                            std::string& error) override;
    std::vector<uint8_t> EncodePng(const engine::Texture& texture) override;

    // Raw RGBA32 pixels (rows top to bottom) to PNG bytes; empty on failure.
    static std::vector<uint8_t> EncodePngPixels(const uint8_t* rgba, int width, int height);
};

}  // namespace kolvar::render
