/*
 * Draws a list of pieces with SDL_RenderGeometry and keeps their textures between frames. Draw
 * advances the frame counter, clears, and asks TextureFor for the texture of each visible piece;
 * TextureFor returns the cached one or uploads new pixels, and stamps the entry with the current
 * frame. Forget later destroys entries whose stamp is too old. Images and coverage masks have
 * separate maps, so equal ids in the two cannot collide. Both kinds of upload pass through one
 * scratch buffer, whose content matters only until SDL has copied it.
 */
#include "platform/render/TextureCompositor.h"

#include <SDL.h>

#include "platform/base/Log.h"

namespace kolvar::render {
namespace {

// Textures not drawn for this many frames are given back.
constexpr uint64_t kKeepFrames = 600;

SDL_Color ColourOf(Rgba8 c) {
    return {c.r, c.g, c.b, c.a};
}

// Transparent pixels take the average colour of their visible neighbours: the card's filter
// mixes straight colours, and the black of transparent pixels would otherwise darken the edges
// (the software path mixes premultiplied colours, where it does not).
void BleedIntoTransparent(const uint8_t* in, int w, int h, std::vector<uint8_t>& out) {
    // Neighbours are read from the untouched input, so a filled colour spreads one pixel at most
    // and the result does not depend on the scan order. Alpha stays 0.
    out.assign(in, in + size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            if (p[3] != 0) continue;
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* q = &in[(size_t(ny) * w + nx) * 4];
                    if (q[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += q[c];
                    ++n;
                }
            // Two visible neighbours with red 200 and 101 give 301 / 2 = 150. With no visible
            // neighbour the pixel keeps its colour.
            if (n)
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / n);
        }
}

}  // namespace

// SDL frees a renderer's textures together with the renderer, so this object must be destroyed
// before the renderer is.
TextureCompositor::~TextureCompositor() {
    for (auto* entries : {&images_, &runs_})
        for (auto& [key, entry] : *entries)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* TextureCompositor::TextureFor(const SceneRenderer::Piece& piece) {
    const bool run = piece.kind == SceneRenderer::Piece::Kind::Coverage;
    // A first use inserts an empty entry, which stays without a texture if creation fails; hence
    // the null checks wherever entries are destroyed.
    Entry& entry = (run ? runs_ : images_)[piece.sourceId];
    entry.usedFrame = frame_;
    const int w = piece.view.width, h = piece.view.height;
    if (entry.texture && entry.version == piece.sourceVersion && entry.width == w &&
        entry.height == h)
        return entry.texture;
    if (!piece.view.data || w <= 0 || h <= 0) return nullptr;
    // A new version of the same size reuses the texture; only a new size needs another one.
    if (!entry.texture || entry.width != w || entry.height != h) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            // Creation is tried again at the next draw, so the flag keeps a lasting failure from
            // filling the log.
            if (!failureLogged_)
                base::Log::Error("Window: cannot make a ", w, "x", h, " texture: ", SDL_GetError());
            failureLogged_ = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = w;
        entry.height = h;
    }
    const uint8_t* pixels = piece.view.data;
    if (run) {
        // A coverage mask: white whose alpha is the coverage, coloured by the vertices.
        scratch_.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            scratch_[i * 4] = scratch_[i * 4 + 1] = scratch_[i * 4 + 2] = 255;
            scratch_[i * 4 + 3] = piece.view.data[i];
        }
        pixels = scratch_.data();
    } else {
        BleedIntoTransparent(piece.view.data, w, h, scratch_);
        pixels = scratch_.data();
    }
    SDL_UpdateTexture(entry.texture, nullptr, pixels, w * 4);
    entry.version = piece.sourceVersion;
    return entry.texture;
}

void TextureCompositor::Forget(std::unordered_map<uint64_t, Entry>& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        // Stamps never exceed frame_, so the unsigned difference cannot wrap. An entry last used
        // in frame 100 survives the sweep at 640 and goes at 704.
        if (frame_ - it->second.usedFrame > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCompositor::Draw(const std::vector<SceneRenderer::Piece>& pieces, Rgba8 background) {
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    // Two triangles share the diagonal from corner 1 to corner 2, so both branches below must fill
    // v as top left, top right, bottom left, bottom right.
    static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
    for (const SceneRenderer::Piece& piece : pieces) {
        // Skipped pieces do not refresh their stamp, so a source that stays hidden loses its
        // texture in time.
        if (piece.tint.a == 0 || piece.clip.Empty() || piece.bounds.Empty()) continue;
        SDL_Texture* texture = TextureFor(piece);
        if (!texture) continue;
        const SDL_Color colour = ColourOf(piece.tint);
        SDL_Vertex v[4];
        if (piece.kind == SceneRenderer::Piece::Kind::Coverage) {
            const float x0 = float(piece.x), y0 = float(piece.y);
            const float x1 = x0 + float(piece.view.width), y1 = y0 + float(piece.view.height);
            v[0] = {{x0, y0}, colour, {0, 0}};
            v[1] = {{x1, y0}, colour, {1, 0}};
            v[2] = {{x0, y1}, colour, {0, 1}};
            v[3] = {{x1, y1}, colour, {1, 1}};
        } else {
            const Quad& q = piece.quad;
            const float tw = float(piece.view.width), th = float(piece.view.height);
            // Texels become 0..1 coordinates: x 16 and width 32 in a texture 64 wide give 0.25 and
            // 0.75. A texture was returned, so neither size is zero.
            const float u0 = piece.src.x / tw, u1 = (piece.src.x + piece.src.w) / tw;
            const float t0 = piece.src.y / th, t1 = (piece.src.y + piece.src.h) / th;
            // The quad stores three corners; the fourth completes the parallelogram. Corners
            // (0,0), (10,0) and (0,5) give (10,5).
            const SDL_FPoint br{q.topRight.x + q.bottomLeft.x - q.topLeft.x,
                                q.topRight.y + q.bottomLeft.y - q.topLeft.y};
            v[0] = {{q.topLeft.x, q.topLeft.y}, colour, {u0, t0}};
            v[1] = {{q.topRight.x, q.topRight.y}, colour, {u1, t0}};
            v[2] = {{q.bottomLeft.x, q.bottomLeft.y}, colour, {u0, t1}};
            v[3] = {br, colour, {u1, t1}};
        }
        const SDL_Rect clip{piece.clip.x, piece.clip.y, piece.clip.w, piece.clip.h};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Sweeping after the drawing and only every 64 frames means an unused texture goes 601 to 664
    // frames after its last use.
    if (frame_ % 64 == 0) {
        Forget(images_);
        Forget(runs_);
    }
}

}  // namespace kolvar::render
