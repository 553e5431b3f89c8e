#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture.h"
#include "platform/render/FontLibrary.h"

namespace kolvar::render {
namespace {

uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgba8 ToRgba(const engine::Colour& c, float alpha) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha)};
}

// Local rectangle pieces to canvas quads: local (bottom-left based, relative to the pivot) to
// world through the object's matrix, then world y flipped to the canvas.
struct Mapper {
    engine::Affine2 m;
    float screenH;
    PointF Map(double x, double y) const {
        double wx, wy;
        m.Apply(x, y, wx, wy);
        return {float(wx), float(screenH - wy)};
    }
    Quad QuadOf(float x, float y, float w, float h) const {
        return {Map(x, y + h), Map(x + w, y + h), Map(x, y)};
    }
};

PixelsView ViewOf(const engine::Texture& t) {
    if (t.Pixels().size() != size_t(t.Width()) * t.Height() * 4) return {};
    return {t.Pixels().data(), t.Width(), t.Height()};
}

}  // namespace

RectI SceneRenderer::ScreenBounds(const engine::SceneObject& object) const {
    const auto corners = object.Rect().WorldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Pixels whose centres are inside, as the draws fill them.
    const int x0 = int(std::ceil(minX - 0.5f)), x1 = int(std::ceil(maxX - 0.5f));
    const int y0 = int(std::ceil(screenHeight_ - maxY - 0.5f)),
              y1 = int(std::ceil(screenHeight_ - minY - 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

bool SameBits(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

bool Contains(const RectI& outer, const RectI& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

RectI Union(const RectI& a, const RectI& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(const RectI& r) {
    return r.Empty() ? 0 : int64_t(r.w) * r.h;
}

// At most this many separate rectangles a frame; more are merged.
constexpr size_t kMaxDirtyRects = 8;
// Pieces resampled at their place are forgotten after this many frames unused.
constexpr uint64_t kScaledKeepFrames = 600;
// A rectangle is split around an opaque inside at most this many times over.
constexpr int kMaxSplitDepth = 2;
// Images smaller than this are not resampled early only to learn what they hide.
constexpr int64_t kCoverMinArea = 128 * 128;
// Pieces cut to a mask's shape are sources of their own; their ids stay clear of textures' and
// text runs'.
constexpr uint64_t kCutIdBit = uint64_t(1) << 63;

}  // namespace

bool SceneRenderer::Piece::Same(const Piece& o) const {
    return kind == o.kind && owner == o.owner && part == o.part && view.data == o.view.data &&
           view.width == o.view.width && view.height == o.view.height && sourceId == o.sourceId &&
           sourceVersion == o.sourceVersion && SameBits(&src, &o.src, sizeof src) &&
           SameBits(&quad, &o.quad, sizeof quad) && x == o.x && y == o.y && tint == o.tint &&
           clip == o.clip;
}

void SceneRenderer::BuildPieces(engine::Scene& scene) {
    // The text caches keep what the screens drew lately.
    if (fonts_) fonts_->StartFrame();
    engine::TextLayoutEngine::Default().StartFrame();
    const RectI screen{0, 0, screenWidth_, screenHeight_};
    // The scene as a list of pieces in drawing order.
    batchCount_ = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (engine::SceneObject* root = scene.Root(i)) Visit(*root, 1.0f, SIZE_MAX, screen);
    batchOrder_.resize(batchCount_);
    for (size_t i = 0; i < batchCount_; ++i) batchOrder_[i] = i;
    std::sort(batchOrder_.begin(), batchOrder_.end(), [this](size_t a, size_t b) {
        const Batch &x = batches_[a], &y = batches_[b];
        return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
    });
    stats_.batches = batchCount_;
    pieces_.clear();
    ++builds_;
    for (size_t index : batchOrder_) {
        const Batch& batch = batches_[index];
        clips_.assign(1, batch.clip);
        shapes_.assign(1, nullptr);
        for (const Command& c : batch.commands) {
            switch (c.kind) {
                case Command::Kind::Graphic: {
                    const size_t first = pieces_.size();
                    Collect(*c.component, c.alpha, clips_.back());
                    if (const Shape* shape = shapes_.back()) {
                        // Each piece becomes its pixels cut to the shape; those it leaves
                        // nothing of go.
                        size_t kept = first;
                        for (size_t i = first; i < pieces_.size(); ++i)
                            if (CutToShape(pieces_[i], *shape)) pieces_[kept++] = pieces_[i];
                        pieces_.resize(kept);
                    }
                    break;
                }
                case Command::Kind::PushClip:
                    clips_.push_back(clips_.back().Intersect(c.clip));
                    shapes_.push_back(c.component
                                          ? ShapeOf(static_cast<const engine::Image&>(*c.component),
                                                    clips_.back(), shapes_.back())
                                          : shapes_.back());
                    break;
                case Command::Kind::PopClip:
                    if (clips_.size() > 1) {
                        clips_.pop_back();
                        shapes_.pop_back();
                    }
                    break;
            }
        }
    }
    // Forget shapes and cut pieces that have not been drawn for a while.
    if (builds_ % 64 == 0) {
        for (auto it = shapeCache_.begin(); it != shapeCache_.end();)
            it = builds_ - it->second.usedFrame > kScaledKeepFrames ? shapeCache_.erase(it)
                                                                    : std::next(it);
        for (auto it = cuts_.begin(); it != cuts_.end();)
            it = builds_ - it->second.usedFrame > kScaledKeepFrames ? cuts_.erase(it)
                                                                    : std::next(it);
    }
}

// A mask is shaped by its image when that is a simple sprite with transparent pixels; an opaque
// one (the scroll views' white) or a sliced one clips to the rectangle only, as every mask did.
const engine::Image* SceneRenderer::ShapeImage(const engine::SceneObject& object) {
    const auto* image = object.Find<engine::Image>();
    if (!image || !image->Enabled() || image->DrawsSliced()) return nullptr;
    const auto& sprite = image->GetSprite();
    if (!sprite || !sprite->TextureRef() || ViewOf(*sprite->TextureRef()).data == nullptr)
        return nullptr;
    return TextureOpaque(*sprite->TextureRef()) ? nullptr : image;
}

const SceneRenderer::Shape* SceneRenderer::ShapeOf(const engine::Image& image, RectI area,
                                                   const Shape* outer) {
    const engine::SceneObject* object = image.Object();
    const engine::Texture& tex = *image.GetSprite()->TextureRef();
    const engine::PixelRect& r = image.GetSprite()->Rect();
    const engine::Rect local = object->Rect().LocalRect();
    const Mapper map{object->Rect().WorldMatrix(), float(screenHeight_)};
    const PixelsView view = ViewOf(tex);
    const SourceRect src{float(r.x), float(tex.Height()) - float(r.y + r.height), float(r.width),
                         float(r.height)};
    const Quad quad = map.QuadOf(local.x, local.y, local.width, local.height);
    const uint64_t outerSerial = outer ? outer->serial : 0;

    Shape& shape = shapeCache_[&image];
    shape.usedFrame = builds_;
    if (shape.serial != 0 && shape.data == view.data && shape.sourceId == tex.Id() &&
        shape.sourceVersion == tex.Version() && SameBits(&shape.src, &src, sizeof src) &&
        SameBits(&shape.quad, &quad, sizeof quad) && shape.area == area &&
        shape.outerSerial == outerSerial)
        return &shape;
    shape.data = view.data;
    shape.sourceId = tex.Id();
    shape.sourceVersion = tex.Version();
    shape.src = src;
    shape.quad = quad;
    shape.area = area;
    shape.outerSerial = outerSerial;
    shape.serial = ++nextCutSerial_;
    shape.coverage.assign(size_t(std::max(0, area.w)) * std::max(0, area.h), 0);
    if (area.Empty()) return &shape;
    // Sampled as the image would be drawn there: the sampler's origin is the area's corner.
    if (sampler_.Width() != area.w || sampler_.Height() != area.h) sampler_.Resize(area.w, area.h);
    const auto shift = [&](PointF p) { return PointF{p.x - float(area.x), p.y - float(area.y)}; };
    const Quad at{shift(quad.topLeft), shift(quad.topRight), shift(quad.bottomLeft)};
    if (sampler_.Prescale(view, src, at, sampled_) ||
        sampler_.PrescaleTransformed(view, src, at, Rgba8{}, sampled_)) {
        const RectI& s = sampled_.area;
        for (int j = 0; j < s.h; ++j)
            for (int i = 0; i < s.w; ++i)
                shape.coverage[size_t(s.y + j) * area.w + (s.x + i)] =
                    uint8_t(sampled_.pixels[size_t(j) * s.w + i] >> 24);
    }
    if (outer) {
        for (int j = 0; j < area.h; ++j)
            for (int i = 0; i < area.w; ++i) {
                const int ox = area.x + i - outer->area.x, oy = area.y + j - outer->area.y;
                uint8_t& c = shape.coverage[size_t(j) * area.w + i];
                const unsigned o = ox >= 0 && oy >= 0 && ox < outer->area.w && oy < outer->area.h
                                       ? outer->coverage[size_t(oy) * outer->area.w + ox]
                                       : 0;
                c = uint8_t((c * o + 127) / 255);
            }
    }
    return &shape;
}

// Replaces the piece by its own pixels times the shape's coverage, drawn unscaled where it was
// (an image resampled at its place first); the pixels are made again only when the piece or the
// shape changed. A new cut has a new version, so the repaint and the window's textures see it.
bool SceneRenderer::CutToShape(Piece& piece, const Shape& shape) {
    const RectI region = piece.bounds.Intersect(shape.area);
    if (region.Empty()) return false;
    ++stats_.shaped;
    Cut& cut = cuts_[PieceKey{piece.owner, piece.part}];
    cut.usedFrame = builds_;
    const bool same = cut.id != 0 && cut.shapeSerial == shape.serial && cut.source.Same(piece) &&
                      cut.region == region;
    if (!same) {
        if (cut.id == 0) cut.id = kCutIdBit | ++nextCutSerial_;
        ++cut.version;
        cut.source = piece;
        cut.shapeSerial = shape.serial;
        cut.region = region;
        const auto coverageAt = [&](int x, int y) {
            return unsigned(
                shape.coverage[size_t(y - shape.area.y) * shape.area.w + (x - shape.area.x)]);
        };
        if (piece.kind == Piece::Kind::Coverage) {
            cut.pixels.assign(size_t(region.w) * region.h, 0);
            for (int y = region.y; y < region.y + region.h; ++y)
                for (int x = region.x; x < region.x + region.w; ++x) {
                    const unsigned c =
                        piece.view.data[size_t(y - piece.y) * piece.view.width + (x - piece.x)];
                    cut.pixels[size_t(y - region.y) * region.w + (x - region.x)] =
                        uint8_t((c * coverageAt(x, y) + 127) / 255);
                }
        } else {
            cut.pixels.assign(size_t(region.w) * region.h * 4, 0);
            if (sampler_.Width() != region.w || sampler_.Height() != region.h)
                sampler_.Resize(region.w, region.h);
            const auto shift = [&](PointF p) {
                return PointF{p.x - float(region.x), p.y - float(region.y)};
            };
            const Quad at{shift(piece.quad.topLeft), shift(piece.quad.topRight),
                          shift(piece.quad.bottomLeft)};
            // Untinted: the piece keeps its tint and the cut is drawn with it.
            if (sampler_.Prescale(piece.view, piece.src, at, sampled_) ||
                sampler_.PrescaleTransformed(piece.view, piece.src, at, Rgba8{}, sampled_)) {
                const RectI& s = sampled_.area;
                for (int j = 0; j < s.h; ++j)
                    for (int i = 0; i < s.w; ++i) {
                        const uint32_t p = sampled_.pixels[size_t(j) * s.w + i];
                        const unsigned a = p >> 24;
                        if (a == 0) continue;
                        uint8_t* out = &cut.pixels[(size_t(s.y + j) * region.w + (s.x + i)) * 4];
                        for (int k = 0; k < 3; ++k) {
                            const unsigned v = (p >> (8 * k)) & 0xFF;
                            // Resampled pixels are premultiplied, rotated ones straight.
                            out[k] = sampled_.straight
                                         ? uint8_t(v)
                                         : uint8_t(std::min(255u, (v * 255 + a / 2) / a));
                        }
                        out[3] = uint8_t(
                            (a * coverageAt(region.x + s.x + i, region.y + s.y + j) + 127) / 255);
                    }
            }
        }
    }
    piece.view = {cut.pixels.data(), region.w, region.h};
    piece.sourceId = cut.id;
    piece.sourceVersion = cut.version;
    piece.bounds = region;
    piece.cover = {};
    if (piece.kind == Piece::Kind::Coverage) {
        piece.x = region.x;
        piece.y = region.y;
    } else {
        piece.src = {0, 0, float(region.w), float(region.h)};
        piece.quad = Quad::Rect(float(region.x), float(region.y), float(region.w), float(region.h));
    }
    return true;
}

const std::vector<SceneRenderer::Piece>& SceneRenderer::Walk(engine::Scene& scene, int width,
                                                             int height, bool& changed) {
    stats_ = {};
    // The drawing into a buffer keeps its own size and list; only the walk uses these here.
    const int keepWidth = screenWidth_, keepHeight = screenHeight_;
    screenWidth_ = width;
    screenHeight_ = height;
    BuildPieces(scene);
    screenWidth_ = keepWidth;
    screenHeight_ = keepHeight;
    stats_.draws = pieces_.size();
    changed = !walkedValid_ || width != walkedWidth_ || height != walkedHeight_ ||
              pieces_.size() != walked_.size() ||
              !std::equal(pieces_.begin(), pieces_.end(), walked_.begin(),
                          [](const Piece& a, const Piece& b) { return a.Same(b); });
    walkedValid_ = true;
    walkedWidth_ = width;
    walkedHeight_ = height;
    std::swap(pieces_, walked_);
    return walked_;
}

void SceneRenderer::Draw(engine::Scene& scene, PixelBuffer& canvas) {
    stats_ = {};
    repaint_ = {};
    ++frame_;
    if (&canvas != lastCanvas_ || canvas.Width() != screenWidth_ ||
        canvas.Height() != screenHeight_) {
        valid_ = false;
        scaled_.clear();  // resampled for the old size
    }
    lastCanvas_ = &canvas;
    screenWidth_ = canvas.Width();
    screenHeight_ = canvas.Height();
    const RectI screen{0, 0, screenWidth_, screenHeight_};
    BuildPieces(scene);
    stats_.draws = pieces_.size();

    // Where the picture differs from the last frame's: the places of the pieces that changed,
    // where they were and where they are. A pixel outside all of them is covered by the same
    // pieces in the same order as before.
    dirty_.clear();
    if (!valid_ || fullRedraw_) {
        dirty_.push_back(screen);
    } else if (pieces_.size() == lastPieces_.size()) {
        for (size_t i = 0; i < pieces_.size(); ++i)
            if (!pieces_[i].Same(lastPieces_[i])) {
                AddDirty(lastPieces_[i].bounds);
                AddDirty(pieces_[i].bounds);
            }
    } else {
        // Pieces came or went: what lies between the unchanged start and end.
        const size_t n = std::min(pieces_.size(), lastPieces_.size());
        size_t head = 0;
        while (head < n && pieces_[head].Same(lastPieces_[head])) ++head;
        size_t tail = 0;
        while (tail < n - head &&
               pieces_[pieces_.size() - 1 - tail].Same(lastPieces_[lastPieces_.size() - 1 - tail]))
            ++tail;
        for (size_t i = head; i + tail < lastPieces_.size(); ++i) AddDirty(lastPieces_[i].bounds);
        for (size_t i = head; i + tail < pieces_.size(); ++i) AddDirty(pieces_[i].bounds);
    }
    // Much of the screen: one repaint of all of it costs less than many pieces of it.
    int64_t area = 0;
    for (const RectI& r : dirty_) area += Area(r);
    if (area * 10 > Area(screen) * 7) dirty_.assign(1, screen);

    for (const RectI& r : dirty_) {
        const RectI rect = r.Intersect(screen);
        if (rect.Empty()) continue;
        Paint(rect, canvas);
        repaint_ = Union(repaint_, rect);
        ++stats_.rects;
        stats_.pixels += size_t(Area(rect));
    }
    valid_ = true;
    std::swap(pieces_, lastPieces_);

    // Forget resampled pieces that have not been drawn for a while.
    if (frame_ % 64 == 0)
        for (auto it = scaled_.begin(); it != scaled_.end();)
            it = frame_ - it->second.usedFrame > kScaledKeepFrames ? scaled_.erase(it)
                                                                   : std::next(it);
}

void SceneRenderer::AddDirty(RectI rect) {
    rect = rect.Intersect({0, 0, screenWidth_, screenHeight_});
    if (rect.Empty()) return;
    // Into the rectangle it grows least, when that costs no more than painting both apart, or
    // when there are already as many as we keep.
    for (;;) {
        size_t best = dirty_.size();
        int64_t bestCost = 0;
        for (size_t i = 0; i < dirty_.size(); ++i) {
            const int64_t cost = Area(Union(dirty_[i], rect)) - Area(dirty_[i]) - Area(rect);
            if (best == dirty_.size() || cost < bestCost) {
                best = i;
                bestCost = cost;
            }
        }
        if (best == dirty_.size() || (bestCost > 0 && dirty_.size() < kMaxDirtyRects)) {
            dirty_.push_back(rect);
            return;
        }
        // The merged rectangle may now overlap others: take it out and place it again.
        rect = Union(dirty_[best], rect);
        dirty_.erase(dirty_.begin() + std::ptrdiff_t(best));
    }
}

void SceneRenderer::Paint(RectI rect, PixelBuffer& canvas, int depth) {
    // Start at the top-most piece that paints the whole rectangle opaque: nothing under it
    // shows, not even the background. When a piece's opaque inside holds much of the rectangle
    // (a background with transparent corners), that part starts at it and the rest is painted
    // apart.
    size_t first = SIZE_MAX;
    for (size_t i = pieces_.size(); i-- > 0;) {
        if (pieces_[i].bounds.Intersect(rect).Empty()) continue;
        const RectI cover = CoverOf(pieces_[i], canvas);
        if (Contains(cover, rect)) {
            first = i;
            break;
        }
        const RectI inner = cover.Intersect(rect);
        if (depth < kMaxSplitDepth && Area(inner) * 4 >= Area(rect)) {
            Paint(inner, canvas, depth + 1);
            const int right = inner.x + inner.w, bottom = inner.y + inner.h;
            for (const RectI& band : {RectI{rect.x, rect.y, rect.w, inner.y - rect.y},
                                      RectI{rect.x, bottom, rect.w, rect.y + rect.h - bottom},
                                      RectI{rect.x, inner.y, inner.x - rect.x, inner.h},
                                      RectI{right, inner.y, rect.x + rect.w - right, inner.h}})
                if (!band.Empty()) Paint(band, canvas, depth + 1);
            return;
        }
    }
    if (first == SIZE_MAX) {
        canvas.ClearRect(rect, background_);
        first = 0;
    }
    stats_.skipped += first;
    canvas.PushClip(rect);
    for (size_t i = first; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (piece.bounds.Intersect(rect).Empty()) continue;
        canvas.PushClip(piece.clip);
        DrawPiece(piece, canvas);
        canvas.PopClip();
    }
    canvas.PopClip();
}

RectI SceneRenderer::CoverOf(Piece& piece, PixelBuffer& canvas) {
    // An upright image at full alpha hides what is under its opaque inside, known once it is
    // resampled; it is resampled here only when large, as it is about to be drawn anyway.
    if (piece.cover.Empty() && piece.kind == Piece::Kind::Image && piece.tint.a == 255 &&
        Area(piece.bounds) >= kCoverMinArea) {
        const ScaledSlot& slot = SlotFor(piece, canvas);
        if (slot.usable && !slot.image->straight)
            piece.cover = slot.image->inner.Intersect(piece.clip);
    }
    return piece.cover;
}

SceneRenderer::ScaledSlot& SceneRenderer::SlotFor(const Piece& piece, PixelBuffer& canvas) {
    ScaledSlot& slot = scaled_[PieceKey{piece.owner, piece.part}];
    slot.usedFrame = frame_;
    auto sameSource = [&](const ScaledSlot& s) {
        return s.data == piece.view.data && s.sourceId == piece.sourceId &&
               s.sourceVersion == piece.sourceVersion &&
               SameBits(&s.src, &piece.src, sizeof s.src) &&
               SameBits(&s.quad, &piece.quad, sizeof s.quad) &&
               (!s.image || !s.image->straight || s.tint == piece.tint);
    };
    if (slot.image && sameSource(slot)) return slot;
    if (ShiftKept(slot, piece, canvas)) return slot;
    slot.data = piece.view.data;
    slot.sourceId = piece.sourceId;
    slot.sourceVersion = piece.sourceVersion;
    slot.src = piece.src;
    slot.quad = piece.quad;
    slot.tint = piece.tint;
    for (auto& [key, other] : scaled_)
        if (&other != &slot && other.usable && other.image && sameSource(other)) {
            slot.image = other.image;
            slot.usable = true;
            return slot;
        }
    // Rebuilt in place (a moving card reuses its storage) unless another piece shares it.
    if (!slot.image || slot.image.use_count() > 1) slot.image = std::make_shared<Prescaled>();
    slot.usable =
        canvas.Prescale(piece.view, piece.src, piece.quad, *slot.image) ||
        canvas.PrescaleTransformed(piece.view, piece.src, piece.quad, piece.tint, *slot.image);
    return slot;
}

// A piece that only moved by whole pixels (a scrolled list's rows) shows the pixels it showed,
// moved: its kept image moves with it instead of being resampled. The sample positions depend on
// the pixel's place relative to the quad only, so when every corner moved by exactly the same
// whole number, a fresh resampling would give the same pixels. Not for images cut by the screen's
// edge (the pixels coming into view were never sampled), rotated ones or shared ones.
bool SceneRenderer::ShiftKept(ScaledSlot& slot, const Piece& piece, const PixelBuffer& canvas) {
    Prescaled* image = slot.image.get();
    if (!image || !slot.usable || image->straight || slot.image.use_count() > 1) return false;
    if (slot.data != piece.view.data || slot.sourceId != piece.sourceId ||
        slot.sourceVersion != piece.sourceVersion ||
        !SameBits(&slot.src, &piece.src, sizeof slot.src))
        return false;
    const Quad& was = slot.quad;
    const Quad& now = piece.quad;
    const float dx = now.topLeft.x - was.topLeft.x, dy = now.topLeft.y - was.topLeft.y;
    if (!(std::fabs(dx) < 1e6f && std::fabs(dy) < 1e6f) || dx != std::trunc(dx) ||
        dy != std::trunc(dy))
        return false;
    const Quad moved{{was.topLeft.x + dx, was.topLeft.y + dy},
                     {was.topRight.x + dx, was.topRight.y + dy},
                     {was.bottomLeft.x + dx, was.bottomLeft.y + dy}};
    if (!SameBits(&moved, &now, sizeof now)) return false;
    // Where the resampling would place it, uncut by the screen, before and after.
    auto uncut = [&](const Quad& q) {
        const int px0 = int(std::ceil(q.topLeft.x - 0.5f)),
                  px1 = int(std::ceil(q.topRight.x - 0.5f));
        const int py0 = int(std::ceil(q.topLeft.y - 0.5f)),
                  py1 = int(std::ceil(q.bottomLeft.y - 0.5f));
        return px0 >= 0 && py0 >= 0 && px1 <= canvas.Width() && py1 <= canvas.Height();
    };
    if (!uncut(was) || !uncut(now)) return false;
    const int ix = int(dx), iy = int(dy);
    image->area.x += ix;
    image->area.y += iy;
    if (!image->inner.Empty()) {
        image->inner.x += ix;
        image->inner.y += iy;
    }
    slot.quad = now;
    ++stats_.shifted;
    return true;
}

void SceneRenderer::DrawPiece(const Piece& piece, PixelBuffer& canvas) {
    if (piece.kind == Piece::Kind::Coverage) {
        canvas.DrawCoverage(piece.view.data, piece.view.width, piece.view.height, piece.view.width,
                            piece.x, piece.y, piece.tint);
        return;
    }
    if (piece.tint.a == 0) return;
    // Resampled once at its place, then copied (opaque) or blended from there.
    const ScaledSlot& slot = SlotFor(piece, canvas);
    if (slot.usable)
        canvas.DrawPrescaled(*slot.image, piece.tint);
    else
        canvas.DrawImage(piece.view, piece.src, piece.quad, piece.tint);
}

bool SceneRenderer::TextureOpaque(const engine::Texture& t) {
    auto& entry = opaqueTextures_[t.Id()];
    if (entry.first != t.Version() + 1) {
        bool opaque = t.Pixels().size() == size_t(t.Width()) * t.Height() * 4;
        for (size_t i = 3; opaque && i < t.Pixels().size(); i += 4) opaque = t.Pixels()[i] == 255;
        entry = {t.Version() + 1, opaque};
    }
    return entry.second;
}

void SceneRenderer::AddImage(const engine::Component& owner, uint32_t part, const PixelsView& view,
                             uint64_t id, uint64_t version, bool opaqueSource, SourceRect src,
                             const Quad& q, Rgba8 tint, RectI clip) {
    Piece p{};
    p.kind = Piece::Kind::Image;
    p.owner = &owner;
    p.part = part;
    p.view = view;
    p.sourceId = id;
    p.sourceVersion = version;
    p.src = src;
    p.quad = q;
    p.tint = tint;
    p.clip = clip;
    const float brX = q.topRight.x + q.bottomLeft.x - q.topLeft.x,
                brY = q.topRight.y + q.bottomLeft.y - q.topLeft.y;
    const float minX = std::min({q.topLeft.x, q.topRight.x, q.bottomLeft.x, brX});
    const float maxX = std::max({q.topLeft.x, q.topRight.x, q.bottomLeft.x, brX});
    const float minY = std::min({q.topLeft.y, q.topRight.y, q.bottomLeft.y, brY});
    const float maxY = std::max({q.topLeft.y, q.topRight.y, q.bottomLeft.y, brY});
    if (!(minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f)) {
        p.bounds = clip;  // far off or not a number: anywhere in its clip
    } else {
        const int x0 = int(std::floor(minX)) - 1, y0 = int(std::floor(minY)) - 1;
        const int x1 = int(std::ceil(maxX)) + 1, y1 = int(std::ceil(maxY)) + 1;
        p.bounds = RectI{x0, y0, x1 - x0, y1 - y0}.Intersect(clip);
    }
    // An upright opaque image paints exactly the pixels whose centres it holds.
    const float eps = 1e-3f;
    if (opaqueSource && tint.a == 255 && view.data && src.w > 0 && src.h > 0 && src.x >= 0 &&
        src.y >= 0 && src.x + src.w <= float(view.width) && src.y + src.h <= float(view.height) &&
        std::fabs(q.topRight.y - q.topLeft.y) < eps &&
        std::fabs(q.bottomLeft.x - q.topLeft.x) < eps && q.topRight.x > q.topLeft.x &&
        q.bottomLeft.y > q.topLeft.y && !p.bounds.Empty()) {
        const int x0 = int(std::ceil(q.topLeft.x - 0.5f)), x1 = int(std::ceil(q.topRight.x - 0.5f));
        const int y0 = int(std::ceil(q.topLeft.y - 0.5f)),
                  y1 = int(std::ceil(q.bottomLeft.y - 0.5f));
        p.cover = RectI{x0, y0, x1 - x0, y1 - y0}.Intersect(clip);
    }
    pieces_.push_back(p);
}

void SceneRenderer::Visit(engine::SceneObject& object, float alpha, size_t batch, RectI clip) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    engine::Canvas* canvas = object.CanvasHere();
    if (canvas && !canvas->Enabled()) return;  // a switched-off canvas hides what it holds
    if (canvas && (canvas->IsRootCanvas() || canvas->OverrideSorting())) {
        if (batchCount_ == batches_.size()) batches_.emplace_back();
        Batch& b = batches_[batchCount_];
        b.order = canvas->EffectiveSortingOrder();
        b.sequence = batchCount_;
        b.clip = clip;
        b.commands.clear();
        batch = batchCount_++;
    }
    if (auto* group = object.Find<engine::CanvasGroup>(); group && group->Enabled())
        alpha *= group->Alpha();
    // Outside any canvas nothing is drawn; a fully transparent subtree costs nothing.
    if (batch == SIZE_MAX || alpha <= 0.0f) return;

    const engine::Mask* mask = object.Find<engine::Mask>();
    const bool masked = mask && mask->Enabled();
    if (!masked || mask->ShowMaskGraphic()) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            const engine::Component* c = object.ComponentAt(i);
            if (!c || !c->Enabled() || c->IsDestroying()) continue;
            if (dynamic_cast<const engine::Graphic*>(c))
                batches_[batch].commands.push_back({Command::Kind::Graphic, alpha, c, {}});
        }
    }
    if (masked) {
        const RectI bounds = ScreenBounds(object);
        clip = clip.Intersect(bounds);
        batches_[batch].commands.push_back(
            {Command::Kind::PushClip, alpha, ShapeImage(object), bounds});
        ++stats_.masks;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (engine::SceneObject* child = object.Child(i)) {
            // A child canvas starting a batch of its own may grow batches_; index by number.
            Visit(*child, alpha, batch, clip);
        }
    if (masked) batches_[batch].commands.push_back({Command::Kind::PopClip, alpha, nullptr, {}});
}

void SceneRenderer::Collect(const engine::Component& component, float alpha, RectI clip) {
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    const PixelsView white{kWhite, 1, 1};
    engine::SceneObject* object = component.Object();
    if (!object) return;
    const engine::RectTransform& rect = object->Rect();
    const engine::Rect local = rect.LocalRect();
    if (local.width <= 0 || local.height <= 0) return;
    const Mapper map{rect.WorldMatrix(), float(screenHeight_)};

    if (const auto* image = dynamic_cast<const engine::Image*>(&component)) {
        ++stats_.images;
        const Rgba8 tint = ToRgba(image->GetColour(), alpha);
        const auto& sprite = image->GetSprite();
        if (!sprite || !sprite->TextureRef()) {
            AddImage(component, 0, white, 0, 0, true, {0, 0, 1, 1},
                     map.QuadOf(local.x, local.y, local.width, local.height), tint, clip);
            return;
        }
        const engine::Texture& tex = *sprite->TextureRef();
        const PixelsView view = ViewOf(tex);
        const bool opaque = TextureOpaque(tex);
        const float texH = float(tex.Height());
        if (image->DrawsSliced()) {
            engine::NineSlicePatch patches[9];
            const int n = engine::ComputeNineSlice(*sprite, local.width, local.height, patches);
            for (int i = 0; i < n; ++i) {
                const auto& p = patches[i];
                AddImage(component, uint32_t(i), view, tex.Id(), tex.Version(), opaque,
                         {p.srcX, texH - (p.srcY + p.srcH), p.srcW, p.srcH},
                         map.QuadOf(local.x + p.dstX, local.y + p.dstY, p.dstW, p.dstH), tint,
                         clip);
            }
        } else {
            const engine::PixelRect& r = sprite->Rect();
            AddImage(component, 0, view, tex.Id(), tex.Version(), opaque,
                     {float(r.x), texH - float(r.y + r.height), float(r.width), float(r.height)},
                     map.QuadOf(local.x, local.y, local.width, local.height), tint, clip);
        }
        return;
    }
    if (const auto* raw = dynamic_cast<const engine::RawImage*>(&component)) {
        ++stats_.images;
        const Rgba8 tint = ToRgba(raw->GetColour(), alpha);
        const auto& tex = raw->GetTexture();
        const Quad q = map.QuadOf(local.x, local.y, local.width, local.height);
        if (!tex)
            AddImage(component, 0, white, 0, 0, true, {0, 0, 1, 1}, q, tint, clip);
        else
            AddImage(component, 0, ViewOf(*tex), tex->Id(), tex->Version(), TextureOpaque(*tex),
                     {0, 0, float(tex->Width()), float(tex->Height())}, q, tint, clip);
        return;
    }
    if (const auto* text = dynamic_cast<const engine::Text*>(&component)) {
        ++stats_.texts;
        const engine::TextLayoutResult& layout = text->Layout();
        // The element's scale on screen sets the pixel size the runs are rendered at.
        const double scale = std::sqrt(map.m.a * map.m.a + map.m.b * map.m.b);
        uint32_t part = 0;
        for (const engine::TextRun& run : layout.runs) {
            if (!fonts_ || run.text.empty()) continue;
            engine::FontStyle style = run.style;
            style.size = float(style.size * scale);
            const RunBitmap* bitmap = fonts_->Render(run.text, style);
            if (!bitmap) continue;
            const PointF origin = map.Map(local.x + run.x, local.y + run.baseline);
            Piece p{};
            p.kind = Piece::Kind::Coverage;
            p.owner = &component;
            p.part = part++;
            p.view = {bitmap->coverage.data(), bitmap->width, bitmap->height};
            p.sourceId = bitmap->serial;
            p.x = int(std::lround(origin.x));
            p.y = int(std::lround(origin.y)) - bitmap->ascent;
            p.tint = ToRgba(run.colour, alpha);
            p.clip = clip;
            p.bounds = RectI{p.x, p.y, bitmap->width, bitmap->height}.Intersect(clip);
            pieces_.push_back(p);
            ++stats_.runs;
        }
        for (const engine::TextSpriteGlyph& g : layout.sprites) {
            if (!g.sprite || !g.sprite->TextureRef()) continue;
            const engine::Texture& tex = *g.sprite->TextureRef();
            const engine::PixelRect& r = g.sprite->Rect();
            AddImage(component, 0x10000u + part++, ViewOf(tex), tex.Id(), tex.Version(),
                     TextureOpaque(tex),
                     {float(r.x), float(tex.Height() - (r.y + r.height)), float(r.width),
                      float(r.height)},
                     map.QuadOf(local.x + g.x, local.y + g.y, g.width, g.height),
                     ToRgba(engine::Colour::White().WithAlpha(text->GetColour().a), alpha), clip);
        }
    }
}

}  // namespace kolvar::render
