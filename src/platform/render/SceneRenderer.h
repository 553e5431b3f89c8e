#pragma once
// Draws the scene's UI into a pixel buffer. Every active root canvas, and every nested canvas with
// override sorting, is a batch; batches draw by sorting order, ties in hierarchy order, and inside
// a batch objects draw in hierarchy pre-order, later siblings on top. Nested canvases without
// override sorting draw inline. Images (simple or sliced), raw images and texts of enabled
// components are drawn with their colour times the canvas-group alpha above them; a mask clips
// its subtree to its rectangle (the screen bounds of a rotated one), and a mask whose image is a
// simple sprite with transparent pixels (a round picture frame) also to that sprite's alpha.
//
// World space is screen pixels with the origin at the bottom-left; the buffer is top-left based,
// so y is flipped here. Texts are drawn upright at the element's scale (a rotated text keeps its
// position but not its slant).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace kolvar::engine {
class Texture;
class Scene;
class SceneObject;
class Component;
class Image;
}  // namespace kolvar::engine

namespace kolvar::render {

class FontLibrary;

struct DrawStats {
    size_t batches = 0;
    size_t images = 0;
    size_t texts = 0;
    size_t runs = 0;
    size_t masks = 0;
    size_t draws = 0;    // pieces in the frame's drawing list
    size_t rects = 0;    // rectangles repainted; 0 when nothing changed
    size_t pixels = 0;   // pixels repainted
    size_t skipped = 0;  // pieces not drawn because an opaque image covers the rectangle
    size_t shifted = 0;  // kept images moved by whole pixels instead of resampled
    size_t shaped = 0;   // pieces cut to a mask's sprite
};

class SceneRenderer {
public:
    explicit SceneRenderer(FontLibrary* fonts) : fonts_(fonts) {}

    // Brings the buffer up to date with the scene. The scene is walked into a list of draws each
    // frame; only the rectangles where that list differs from the last frame's are repainted
    // (background, then every draw that reaches them), so an unchanged frame draws nothing. A
    // new buffer, a new size or Invalidate() repaints the whole buffer.
    void Draw(engine::Scene& scene, PixelBuffer& canvas);
    void SetBackground(Rgba8 colour) {
        background_ = colour;
        Invalidate();
    }
    // The next Draw repaints everything (and the next Walk reports a change).
    void Invalidate() {
        valid_ = false;
        walkedValid_ = false;
    }
    // Every Draw repaints everything (the reference the partial repaint is compared against).
    void SetFullRedraw(bool on) { fullRedraw_ = on; }
    // One piece of the picture: an image (or a coloured quad) or a text run's coverage, with
    // the clip it is drawn in. Two pieces that compare equal paint the same pixels.
    struct Piece {
        enum class Kind : uint8_t { Image, Coverage };
        Kind kind;
        const void* owner;  // the component, with part telling its pieces apart
        uint32_t part;
        PixelsView view;    // the source pixels, or the coverage mask
        uint64_t sourceId;  // texture id or run serial
        uint64_t sourceVersion;
        SourceRect src;
        Quad quad;
        int x, y;  // where a coverage mask goes
        Rgba8 tint;
        RectI clip;
        RectI bounds;  // the pixels it may touch (inside the clip)
        RectI cover;   // the pixels it paints opaque, whatever is under them
        bool Same(const Piece& o) const;
    };

    // The scene walked into its pieces in drawing order, for a compositor that draws them
    // itself (the window's textures); `changed` is false when they are the same as at the last
    // walk. Drawing into a buffer is not affected.
    const std::vector<Piece>& Walk(engine::Scene& scene, int width, int height, bool& changed);
    Rgba8 Background() const { return background_; }

    const DrawStats& LastStats() const { return stats_; }
    size_t KeptImages() const { return scaled_.size(); }
    // The box around what the last Draw repainted; empty when nothing changed.
    RectI LastRepaint() const { return repaint_; }

private:
    struct Command {
        enum class Kind : uint8_t { Graphic, PushClip, PopClip };
        Kind kind;
        float alpha;
        const engine::Component* component;  // the graphic, or a shaped mask's image
        RectI clip;
    };
    // A shaped mask's sprite resampled at its place: the coverage (its alpha, times the shape of
    // a shaped mask above it) of every pixel of area, which is inside the mask's rectangle clip.
    struct Shape {
        const uint8_t* data = nullptr;
        uint64_t sourceId = 0, sourceVersion = 0;
        SourceRect src;
        Quad quad;
        RectI area;
        uint64_t outerSerial = 0;  // the shape above it, 0 for none
        uint64_t serial = 0;       // new whenever the coverage is remade
        std::vector<uint8_t> coverage;
        uint64_t usedFrame = 0;
    };
    // A piece cut to a shape, kept while neither changes: its pixels (RGBA for an image, the
    // coverage for a text run) over region, drawn in the piece's place as an image of their own.
    struct Cut {
        Piece source;
        uint64_t shapeSerial = 0;
        uint64_t id = 0, version = 0;
        RectI region;
        std::vector<uint8_t> pixels;
        uint64_t usedFrame = 0;
    };
    struct Batch {
        int order;
        size_t sequence;
        RectI clip;
        std::vector<Command> commands;
    };
    struct PieceKey {
        const void* owner;
        uint32_t part;
        bool operator==(const PieceKey&) const = default;
    };
    struct PieceKeyHash {
        size_t operator()(const PieceKey& k) const {
            return std::hash<const void*>()(k.owner) * 31 + k.part;
        }
    };
    // An image resampled at its place, kept while the piece stays where it is.
    struct ScaledSlot {
        const uint8_t* data = nullptr;
        uint64_t sourceId = 0, sourceVersion = 0;
        SourceRect src;
        Quad quad;
        Rgba8 tint;  // part of the key for rotated draws, which keep their tint
        bool usable = false;
        uint64_t usedFrame = 0;
        // Shared by pieces that show the same pixels at the same place (a screen's background
        // under the next screen's): resampled once.
        std::shared_ptr<Prescaled> image;
    };

    void BuildPieces(engine::Scene& scene);
    void Visit(engine::SceneObject& object, float alpha, size_t batch, RectI clip);
    void Collect(const engine::Component& component, float alpha, RectI clip);
    const engine::Image* ShapeImage(const engine::SceneObject& object);
    const Shape* ShapeOf(const engine::Image& image, RectI area, const Shape* outer);
    bool CutToShape(Piece& piece, const Shape& shape);
    void AddImage(const engine::Component& owner, uint32_t part, const PixelsView& view,
                  uint64_t id, uint64_t version, bool opaqueSource, SourceRect src,
                  const Quad& quad, Rgba8 tint, RectI clip);
    void AddDirty(RectI rect);
    void Paint(RectI rect, PixelBuffer& canvas, int depth = 0);
    RectI CoverOf(Piece& piece, PixelBuffer& canvas);
    ScaledSlot& SlotFor(const Piece& piece, PixelBuffer& canvas);
    bool ShiftKept(ScaledSlot& slot, const Piece& piece, const PixelBuffer& canvas);
    void DrawPiece(const Piece& piece, PixelBuffer& canvas);
    bool TextureOpaque(const engine::Texture& texture);
    RectI ScreenBounds(const engine::SceneObject& object) const;

    FontLibrary* fonts_;
    Rgba8 background_{0, 0, 0, 255};
    // Kept between frames, so that a steady frame allocates nothing.
    std::vector<Batch> batches_;
    size_t batchCount_ = 0;
    std::vector<size_t> batchOrder_;
    std::vector<RectI> clips_;
    std::vector<Piece> pieces_, lastPieces_, walked_;
    bool walkedValid_ = false;
    int walkedWidth_ = 0, walkedHeight_ = 0;
    std::vector<RectI> dirty_;
    std::unordered_map<PieceKey, ScaledSlot, PieceKeyHash> scaled_;
    std::unordered_map<uint64_t, std::pair<uint64_t, bool>> opaqueTextures_;
    std::vector<const Shape*> shapes_;  // the shape of each clip in clips_ (null: a rectangle)
    std::unordered_map<const engine::Component*, Shape> shapeCache_;
    std::unordered_map<PieceKey, Cut, PieceKeyHash> cuts_;
    uint64_t nextCutSerial_ = 0, builds_ = 0;
    PixelBuffer sampler_{0, 0};  // resamples shapes and cut pieces at their own size
    Prescaled sampled_;
    const PixelBuffer* lastCanvas_ = nullptr;
    int screenHeight_ = 0;
    int screenWidth_ = 0;
    bool valid_ = false;
    bool fullRedraw_ = false;
    uint64_t frame_ = 0;
    RectI repaint_;
    DrawStats stats_;
};

}  // namespace kolvar::render
