#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/Text.h"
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

void SceneRenderer::Draw(engine::Scene& scene, PixelBuffer& canvas) {
    stats_ = {};
    screenWidth_ = canvas.Width();
    screenHeight_ = canvas.Height();
    batches_.clear();
    canvas.Clear(background_);
    const RectI screen{0, 0, screenWidth_, screenHeight_};
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (engine::SceneObject* root = scene.Root(i)) Visit(*root, 1.0f, SIZE_MAX, screen);
    std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    stats_.batches = batches_.size();
    for (const Batch& batch : batches_) {
        canvas.PushClip(batch.clip);
        int depth = 0;
        for (const Command& c : batch.commands) {
            switch (c.kind) {
                case Command::Kind::Graphic:
                    DrawGraphic(*c.component, c.alpha, canvas);
                    break;
                case Command::Kind::PushClip:
                    canvas.PushClip(c.clip);
                    ++depth;
                    break;
                case Command::Kind::PopClip:
                    canvas.PopClip();
                    --depth;
                    break;
            }
        }
        while (depth-- > 0) canvas.PopClip();
        canvas.PopClip();
    }
    batches_.clear();
}

void SceneRenderer::Visit(engine::SceneObject& object, float alpha, size_t batch, RectI clip) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    engine::Canvas* canvas = object.CanvasHere();
    if (canvas && !canvas->Enabled()) return;  // a switched-off canvas hides what it holds
    if (canvas && (canvas->IsRootCanvas() || canvas->OverrideSorting())) {
        batches_.push_back({canvas->EffectiveSortingOrder(), batches_.size(), clip, {}});
        batch = batches_.size() - 1;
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
        batches_[batch].commands.push_back({Command::Kind::PushClip, alpha, nullptr, bounds});
        ++stats_.masks;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (engine::SceneObject* child = object.Child(i)) {
            // A child canvas starting a batch of its own may change batches_; index by number.
            Visit(*child, alpha, batch, clip);
        }
    if (masked) batches_[batch].commands.push_back({Command::Kind::PopClip, alpha, nullptr, {}});
}

void SceneRenderer::DrawGraphic(const engine::Component& component, float alpha,
                                PixelBuffer& canvas) {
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
            canvas.FillQuad(map.QuadOf(local.x, local.y, local.width, local.height), tint);
            return;
        }
        const engine::Texture& tex = *sprite->TextureRef();
        const PixelsView view = ViewOf(tex);
        const float texH = float(tex.Height());
        if (image->DrawsSliced()) {
            engine::NineSlicePatch patches[9];
            const int n = engine::ComputeNineSlice(*sprite, local.width, local.height, patches);
            for (int i = 0; i < n; ++i) {
                const auto& p = patches[i];
                canvas.DrawImage(view, {p.srcX, texH - (p.srcY + p.srcH), p.srcW, p.srcH},
                                 map.QuadOf(local.x + p.dstX, local.y + p.dstY, p.dstW, p.dstH),
                                 tint);
            }
        } else {
            const engine::PixelRect& r = sprite->Rect();
            canvas.DrawImage(
                view, {float(r.x), texH - float(r.y + r.height), float(r.width), float(r.height)},
                map.QuadOf(local.x, local.y, local.width, local.height), tint);
        }
        return;
    }
    if (const auto* raw = dynamic_cast<const engine::RawImage*>(&component)) {
        ++stats_.images;
        const Rgba8 tint = ToRgba(raw->GetColour(), alpha);
        const auto& tex = raw->GetTexture();
        const Quad q = map.QuadOf(local.x, local.y, local.width, local.height);
        if (!tex)
            canvas.FillQuad(q, tint);
        else
            canvas.DrawImage(ViewOf(*tex), {0, 0, float(tex->Width()), float(tex->Height())}, q,
                             tint);
        return;
    }
    if (const auto* text = dynamic_cast<const engine::Text*>(&component)) {
        ++stats_.texts;
        const engine::TextLayoutResult& layout = text->Layout();
        // The element's scale on screen sets the pixel size the runs are rendered at.
        const double scale = std::sqrt(map.m.a * map.m.a + map.m.b * map.m.b);
        for (const engine::TextRun& run : layout.runs) {
            if (!fonts_ || run.text.empty()) continue;
            engine::FontStyle style = run.style;
            style.size = float(style.size * scale);
            const RunBitmap* bitmap = fonts_->Render(run.text, style);
            if (!bitmap) continue;
            const PointF origin = map.Map(local.x + run.x, local.y + run.baseline);
            canvas.DrawCoverage(bitmap->coverage.data(), bitmap->width, bitmap->height,
                                bitmap->width, int(std::lround(origin.x)),
                                int(std::lround(origin.y)) - bitmap->ascent,
                                ToRgba(run.colour, alpha));
            ++stats_.runs;
        }
        for (const engine::TextSpriteGlyph& g : layout.sprites) {
            if (!g.sprite || !g.sprite->TextureRef()) continue;
            const engine::Texture& tex = *g.sprite->TextureRef();
            const engine::PixelRect& r = g.sprite->Rect();
            canvas.DrawImage(ViewOf(tex),
                             {float(r.x), float(tex.Height() - (r.y + r.height)), float(r.width),
                              float(r.height)},
                             map.QuadOf(local.x + g.x, local.y + g.y, g.width, g.height),
                             ToRgba(engine::Colour::White().WithAlpha(text->GetColour().a), alpha));
        }
    }
}

}  // namespace kolvar::render
