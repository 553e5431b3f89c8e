#pragma once
// Draws the scene's UI into a canvas. Every active root canvas, and every nested canvas with
// override sorting, is a batch; batches draw by sorting order, ties in hierarchy order, and inside
// a batch objects draw in hierarchy pre-order, later siblings on top. Nested canvases without
// override sorting draw inline. Images (simple or sliced), raw images and texts of enabled
// components are drawn with their colour times the canvas-group alpha above them; a mask clips
// its subtree to its rectangle (the screen bounds of a rotated one).
//
// World space is screen pixels with the origin at the bottom-left; the canvas is top-left based,
// so y is flipped here. Texts are drawn upright at the element's scale (a rotated text keeps its
// position but not its slant).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace kolvar::engine {
class Scene;
class SceneObject;
class Component;
}  // namespace kolvar::engine

namespace kolvar::render {

class FontLibrary;

struct DrawStats {
    size_t batches = 0;
    size_t images = 0;
    size_t texts = 0;
    size_t runs = 0;
    size_t masks = 0;
};

class SceneRenderer {
public:
    explicit SceneRenderer(FontLibrary* fonts) : fonts_(fonts) {}

    // Clears the canvas to the background and draws the scene over it.
    void Draw(engine::Scene& scene, PixelBuffer& canvas);
    void SetBackground(Rgba8 colour) { background_ = colour; }
    const DrawStats& LastStats() const { return stats_; }

private:
    struct Command {
        enum class Kind : uint8_t { Graphic, PushClip, PopClip };
        Kind kind;
        float alpha;
        const engine::Component* component;  // the graphic, or the mask's object rect holder
        RectI clip;
    };
    struct Batch {
        int order;
        size_t sequence;
        RectI clip;
        std::vector<Command> commands;
    };

    void Visit(engine::SceneObject& object, float alpha, size_t batch, RectI clip);
    void DrawGraphic(const engine::Component& component, float alpha, PixelBuffer& canvas);
    RectI ScreenBounds(const engine::SceneObject& object) const;

    FontLibrary* fonts_;
    Rgba8 background_{0, 0, 0, 255};
    std::vector<Batch> batches_;
    int screenHeight_ = 0;
    int screenWidth_ = 0;
    DrawStats stats_;
};

}  // namespace kolvar::render
