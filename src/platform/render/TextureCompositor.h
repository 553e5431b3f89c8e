#pragma once
// Draws a frame's pieces as textured triangles through an SDL renderer: where the machine has an
// accelerated renderer, the window composites the sprites on the graphics card instead of
// uploading the software picture. Source pixels become a texture once per texture version (a
// text run once per run), the tint is the vertices' colour (straight alpha, as the software path
// blends) and the clip is the renderer's clip rectangle. Sampling is the card's bilinear filter,
// so pictures are close to the software path's, not the same; screenshots stay software.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/SceneRenderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace kolvar::render {

class TextureCompositor {
public:
    explicit TextureCompositor(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCompositor();
    TextureCompositor(const TextureCompositor&) = delete;
    TextureCompositor& operator=(const TextureCompositor&) = delete;

    // Clears to the background and draws the pieces in order (the caller presents).
    void Draw(const std::vector<SceneRenderer::Piece>& pieces, Rgba8 background);
    size_t TextureCount() const { return images_.size() + runs_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t usedFrame = 0;
    };
    SDL_Texture* TextureFor(const SceneRenderer::Piece& piece);
    void Forget(std::unordered_map<uint64_t, Entry>& entries);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> images_;  // by texture id (0: the white quad)
    std::unordered_map<uint64_t, Entry> runs_;    // by text run serial
    std::vector<uint8_t> scratch_;
    uint64_t frame_ = 0;
    bool failureLogged_ = false;
};

}  // namespace kolvar::render
