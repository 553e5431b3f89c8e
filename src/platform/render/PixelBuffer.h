#pragma once
// The software drawing surface every frame is drawn into, windowed and headless alike: RGBA32,
// rows top to bottom, coordinates in pixels with the origin at the top-left and y downwards.
// Draws are clipped to the current clip rectangle (masks push theirs). Blending is straight-alpha
// "over"; the screen is cleared opaque each frame, so colours come out exact there.

#include <cstdint>
#include <utility>
#include <vector>

namespace kolvar::render {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct PointF {
    float x = 0, y = 0;
};

// A parallelogram on the canvas: its top-left corner and the top-right and bottom-left corners.
struct Quad {
    PointF topLeft, topRight, bottomLeft;
    static Quad Rect(float x, float y, float w, float h) {
        return {{x, y}, {x + w, y}, {x, y + h}};
    }
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    RectI Intersect(const RectI& o) const;
    bool operator==(const RectI&) const = default;
};

// Source pixels for a draw: RGBA32, rows top to bottom (a texture's pixels or a glyph run).
struct PixelsView {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};

// A source rectangle in texture pixels, origin at the top-left.
struct SourceRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Where a destination pixel samples its source along one axis: two neighbouring source pixels
// and the weight of the second in 256ths.
struct SampleSpan {
    int lo, hi;
    unsigned frac;
};

// An image resampled once at its place on the screen: premultiplied RGBA32 words for the pixels
// [area.x, area.x + area.w) x [area.y, area.y + area.h), before any tint. Drawing it gives the
// same pixels as drawing the source image there, without resampling again.
struct Prescaled {
    RectI area;
    bool opaque = false;    // every pixel has alpha 255
    bool straight = false;  // tinted straight-alpha pixels of a rotated draw (see below)
    std::vector<uint32_t> pixels;
    // Per row, the longest stretch [first, second) of opaque pixels (columns from area.x).
    std::vector<std::pair<int, int>> runs;
    // A rectangle of opaque pixels (screen pixels), as large as the rows' stretches allow around
    // the middle row; empty when there is none. Drawn at full alpha, it hides what is under it.
    RectI inner;
};

class PixelBuffer {
public:
    PixelBuffer(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<uint8_t>& MutablePixels() { return pixels_; }
    Rgba8 At(int x, int y) const;

    // New size; the content is cleared to transparent black and the clip stack emptied.
    void Resize(int width, int height);
    void Clear(Rgba8 colour);
    // Fills the rectangle (inside the buffer) with one colour, ignoring the clip.
    void ClearRect(RectI rect, Rgba8 colour);

    // The clip is the intersection of every pushed rectangle and the canvas.
    void PushClip(RectI rect);
    void PopClip();
    RectI Clip() const { return clip_.back(); }

    void FillQuad(const Quad& quad, Rgba8 colour);
    // The source rectangle of the pixels mapped onto the quad, bilinear, each source pixel
    // multiplied by tint. Samples never read outside the source rectangle.
    void DrawImage(const PixelsView& source, SourceRect src, const Quad& quad, Rgba8 tint);
    // An 8-bit coverage mask (a text run) at an integer position, in one colour.
    void DrawCoverage(const uint8_t* mask, int width, int height, int stride, int x, int y,
                      Rgba8 colour);

    // Resamples an upright, unmirrored draw over the whole buffer (the clip does not apply) into
    // out, reusing its storage; false when the quad is rotated or mirrored, or nothing shows.
    bool Prescale(const PixelsView& source, SourceRect src, const Quad& quad, Prescaled& out);
    // A rotated, sheared or mirrored draw sampled and tinted at its place, over its screen box;
    // pixels outside the quad have alpha 0. False when nothing shows.
    bool PrescaleTransformed(const PixelsView& source, SourceRect src, const Quad& quad, Rgba8 tint,
                             Prescaled& out) const;
    // Draws a prescaled image with a tint, clipped; opaque rows without a tint are copied. A
    // straight (rotated) one carries its tint already, and tint only needs to be non-zero.
    void DrawPrescaled(const Prescaled& image, Rgba8 tint);

private:
    template <typename RowSink>
    void Resample(const PixelsView& source, SourceRect src, float x0, float y0, float x1, float y1,
                  RectI clip, std::vector<SampleSpan>& cols, std::vector<uint32_t>* rows,
                  RowSink&& sink) const;
    template <typename PixelSink>
    bool Transform(const PixelsView& source, SourceRect src, const Quad& quad, Rgba8 tint,
                   RectI clip, PixelSink&& sink) const;
    void DrawAxisAligned(const PixelsView& source, SourceRect src, float x0, float y0, float x1,
                         float y1, Rgba8 tint);
    void DrawTransformed(const PixelsView& source, SourceRect src, const Quad& quad, Rgba8 tint);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    std::vector<RectI> clip_;
    // Scratch for scaled draws, kept to avoid allocating per draw.
    std::vector<SampleSpan> cols_;
    std::vector<uint32_t> rowPixels_[3];
};

}  // namespace kolvar::render
