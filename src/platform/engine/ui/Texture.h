#pragma once
// A decoded picture in memory: RGBA32, rows top to bottom, 4 bytes a pixel. The renderer uploads
// it on first use and may key its own caches by Id() (unique for the process) and Version()
// (bumped whenever the pixels change).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kolvar::engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba)
        : width_(width), height_(height), pixels_(std::move(rgba)), id_(NextId()) {}

    // A texture of the given size filled with one colour (bytes r, g, b, a).
    static std::shared_ptr<Texture> Filled(int width, int height, uint32_t rgba) {
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(rgba >> 24);
            px[i + 1] = uint8_t(rgba >> 16);
            px[i + 2] = uint8_t(rgba >> 8);
            px[i + 3] = uint8_t(rgba);
        }
        return std::make_shared<Texture>(width, height, std::move(px));
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Replaces the pixels (same size or a new one) and bumps the version.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba) {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
        ++version_;
    }
    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 0;
};

}  // namespace kolvar::engine
