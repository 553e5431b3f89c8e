#include "platform/render/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kolvar::render {
namespace {

// x / 255 rounded down, for x up to 255 x 255 + 127 (a multiply and a shift: the compiler does
// not always make one of the division itself).
inline unsigned Div255(unsigned x) {
    return (x * 32897u) >> 23;
}

inline uint8_t Mul255(unsigned a, unsigned b) {
    return uint8_t(Div255(a * b + 127));
}

// Packed pixels: the four bytes R, G, B, A of a pixel as one word (byte order as in memory).
// Two channels at a time sit in 16-bit lanes (0x00FF00FF masks), so one multiply serves both.
inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
constexpr uint32_t kLanes = 0x00FF00FF;

// p0 + (p1 - p0) * f / 256 on every channel, f in 0..256.
inline uint32_t Lerp(uint32_t p0, uint32_t p1, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((p0 & kLanes) * g + (p1 & kLanes) * f) >> 8) & kLanes;
    const uint32_t ag = ((((p0 >> 8) & kLanes) * g + ((p1 >> 8) & kLanes) * f) >> 8) & kLanes;
    return rb | (ag << 8);
}

// x / 255 rounded, on both lanes (exact for lane values up to 255 x 255 + 255 x 255).
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Every channel times f / 255 (f in 0..255).
inline uint32_t ScaleLanes(uint32_t p, uint32_t f) {
    return Div255Lanes((p & kLanes) * f) | (Div255Lanes(((p >> 8) & kLanes) * f) << 8);
}

// Straight to premultiplied alpha: colour channels times alpha, alpha kept.
inline uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return Div255Lanes((p & kLanes) * a) | (Div255Lanes(((p >> 8) & 0xFF) * a) << 8) | (a << 24);
}

// A premultiplied pixel times a straight tint (colour, then alpha over all four channels).
inline uint32_t TintPremultiplied(uint32_t p, Rgba8 t) {
    const uint32_t r = Mul255(p & 0xFF, t.r), g = Mul255((p >> 8) & 0xFF, t.g),
                   b = Mul255((p >> 16) & 0xFF, t.b);
    return ScaleLanes(r | (g << 8) | (b << 16) | (p & 0xFF000000u), t.a);
}

// "over" of a premultiplied source onto the canvas.
inline void BlendPremultiplied(uint8_t* dst, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return;
    if (a == 255) {
        Store(dst, src);
        return;
    }
    const uint32_t d = Load(dst), ia = 255 - a;
    const uint32_t rb = Div255Lanes((d & kLanes) * ia) + (src & kLanes);
    const uint32_t ag = Div255Lanes(((d >> 8) & kLanes) * ia) + ((src >> 8) & kLanes);
    Store(dst, rb | (ag << 8));
}

// Straight-alpha "over" of one source pixel (already tinted) onto dst.
inline void Blend(uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        dst[0] = uint8_t(r);
        dst[1] = uint8_t(g);
        dst[2] = uint8_t(b);
        dst[3] = 255;
        return;
    }
    const unsigned ia = 255 - a;
    dst[0] = uint8_t(Div255(r * a + dst[0] * ia + 127));
    dst[1] = uint8_t(Div255(g * a + dst[1] * ia + 127));
    dst[2] = uint8_t(Div255(b * a + dst[2] * ia + 127));
    dst[3] = uint8_t(a + Div255(dst[3] * ia + 127));
}

// Bilinear sample at fixed-point 8.8 fractions between (x0,y0) and (x1,y1).
inline void Sample(const PixelsView& s, int x0, int y0, int x1, int y1, unsigned fx, unsigned fy,
                   unsigned out[4]) {
    const uint8_t* p00 = s.data + (size_t(y0) * s.width + x0) * 4;
    if (fx == 0 && fy == 0) {
        out[0] = p00[0];
        out[1] = p00[1];
        out[2] = p00[2];
        out[3] = p00[3];
        return;
    }
    const uint8_t* p10 = s.data + (size_t(y0) * s.width + x1) * 4;
    const uint8_t* p01 = s.data + (size_t(y1) * s.width + x0) * 4;
    const uint8_t* p11 = s.data + (size_t(y1) * s.width + x1) * 4;
    const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy,
                   w11 = fx * fy;
    const unsigned a00 = p00[3];
    if (a00 == p10[3] && a00 == p01[3] && a00 == p11[3]) {
        // One alpha under all four (inside a shape, or wholly transparent): a plain average.
        for (int c = 0; c < 3; ++c)
            out[c] = (p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11 + 32768) >> 16;
        out[3] = a00;
        return;
    }
    // At shape edges, weight colours by alpha so transparent neighbours do not darken them.
    const unsigned a = p00[3] * w00 + p10[3] * w10 + p01[3] * w01 + p11[3] * w11;
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) {
        uint64_t v = uint64_t(p00[c]) * p00[3] * w00 + uint64_t(p10[c]) * p10[3] * w10 +
                     uint64_t(p01[c]) * p01[3] * w01 + uint64_t(p11[c]) * p11[3] * w11;
        out[c] = unsigned((v + a / 2) / a);
    }
    out[3] = (a + 32768) >> 16;
}

using Span = SampleSpan;

// Source index and fraction for a sample position inside [first, last].
inline Span SpanAt(float pos, int first, int last) {
    pos = std::clamp(pos, float(first), float(last));
    int lo = int(pos);
    unsigned frac = unsigned((pos - lo) * 256.0f + 0.5f);
    if (frac >= 256) {
        ++lo;
        frac = 0;
    }
    lo = std::min(lo, last);
    return {lo, std::min(lo + 1, last), frac};
}

// SpanAt without branches, for one lane of a vectorised loop: the same results for a finite
// position (any finite one may come, also for pixels outside the quad that are not used).
inline void SpanLane(float pos, int first, int last, int& lo, int& hi, unsigned& frac) {
    pos = std::min(std::max(pos, float(first)), float(last));
    const int l = int(pos);
    const int f = int((pos - float(l)) * 256.0f + 0.5f);  // 0..256
    const int carry = f >> 8;
    lo = std::min(l + carry, last);
    hi = std::min(lo + 1, last);
    frac = unsigned(f & ~(-carry) & 255);
}

}  // namespace

RectI RectI::Intersect(const RectI& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
// From the middle row, rows are added above or below while the rectangle their common stretch
// allows grows: an image with transparent corners keeps its opaque middle.
RectI OpaqueInterior(const Prescaled& image) {
    const int h = image.area.h;
    if (h <= 0 || image.runs.size() != size_t(h)) return {};
    int top = h / 2, bottom = top + 1;
    int lo = image.runs[size_t(top)].first, hi = image.runs[size_t(top)].second;
    if (hi <= lo) return {};
    auto areaWith = [&](int row) {
        const int l = std::max(lo, image.runs[size_t(row)].first);
        const int r = std::min(hi, image.runs[size_t(row)].second);
        return r > l ? int64_t(r - l) * (bottom - top + 1) : 0;
    };
    for (;;) {
        const int64_t now = int64_t(hi - lo) * (bottom - top);
        const int64_t up = top > 0 ? areaWith(top - 1) : 0;
        const int64_t down = bottom < h ? areaWith(bottom) : 0;
        if (std::max(up, down) < now) break;
        const int row = up >= down ? --top : bottom++;
        lo = std::max(lo, image.runs[size_t(row)].first);
        hi = std::min(hi, image.runs[size_t(row)].second);
    }
    return {image.area.x + lo, image.area.y + top, hi - lo, bottom - top};
}
}  // namespace

PixelBuffer::PixelBuffer(int width, int height) {
    Resize(width, height);
}

void PixelBuffer::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * height_ * 4, 0);
    clip_.assign(1, RectI{0, 0, width_, height_});
}

Rgba8 PixelBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {
uint32_t Word(Rgba8 c) {
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}
}  // namespace

void PixelBuffer::Clear(Rgba8 c) {
    ClearRect({0, 0, width_, height_}, c);
}

void PixelBuffer::ClearRect(RectI rect, Rgba8 c) {
    rect = rect.Intersect({0, 0, width_, height_});
    if (rect.Empty()) return;
    const uint32_t word = Word(c);
    // One word per pixel; the compiler turns the row fill into wide stores.
    auto* base = reinterpret_cast<uint32_t*>(pixels_.data());
    for (int j = rect.y; j < rect.y + rect.h; ++j) {
        uint32_t* row = base + size_t(j) * width_ + rect.x;
        std::fill(row, row + rect.w, word);
    }
}

void PixelBuffer::PushClip(RectI rect) {
    clip_.push_back(clip_.back().Intersect(rect));
}

void PixelBuffer::PopClip() {
    if (clip_.size() > 1) clip_.pop_back();
}

void PixelBuffer::FillQuad(const Quad& quad, Rgba8 colour) {
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    DrawImage({kWhite, 1, 1}, {0, 0, 1, 1}, quad, colour);
}

void PixelBuffer::DrawImage(const PixelsView& source, SourceRect src, const Quad& q, Rgba8 tint) {
    if (!source.data || source.width <= 0 || source.height <= 0 || tint.a == 0) return;
    // The source rectangle never reaches outside the pixels.
    src.x = std::clamp(src.x, 0.0f, float(source.width));
    src.y = std::clamp(src.y, 0.0f, float(source.height));
    src.w = std::clamp(src.w, 0.0f, source.width - src.x);
    src.h = std::clamp(src.h, 0.0f, source.height - src.y);
    if (src.w <= 0 || src.h <= 0) return;
    const float eps = 1e-3f;
    const bool axis = std::fabs(q.topRight.y - q.topLeft.y) < eps &&
                      std::fabs(q.bottomLeft.x - q.topLeft.x) < eps;
    if (axis) {
        float x0 = q.topLeft.x, x1 = q.topRight.x, y0 = q.topLeft.y, y1 = q.bottomLeft.y;
        if (x1 <= x0 || y1 <= y0) {
            // Mirrored: the general path handles the flip.
            DrawTransformed(source, src, q, tint);
            return;
        }
        DrawAxisAligned(source, src, x0, y0, x1, y1, tint);
    } else {
        DrawTransformed(source, src, q, tint);
    }
}

// Resamples an upright draw over the pixels of clip whose centres fall inside [x0, x1) x [y0, y1),
// and hands each destination row to sink(row, first column, premultiplied pixels, count).
template <typename RowSink>
void PixelBuffer::Resample(const PixelsView& s, SourceRect src, float x0, float y0, float x1,
                           float y1, RectI clip, std::vector<SampleSpan>& cols,
                           std::vector<uint32_t>* rows, RowSink&& sink) const {
    int px0 = std::max(clip.x, int(std::ceil(x0 - 0.5f)));
    int px1 = std::min(clip.x + clip.w, int(std::ceil(x1 - 0.5f)));
    int py0 = std::max(clip.y, int(std::ceil(y0 - 0.5f)));
    int py1 = std::min(clip.y + clip.h, int(std::ceil(y1 - 0.5f)));
    if (px0 >= px1 || py0 >= py1) return;
    const int firstX = int(src.x), lastX = std::max(firstX, int(std::ceil(src.x + src.w)) - 1);
    const int firstY = int(src.y), lastY = std::max(firstY, int(std::ceil(src.y + src.h)) - 1);
    const float kx = src.w / (x1 - x0), ky = src.h / (y1 - y0);
    const size_t n = size_t(px1 - px0);
    cols.resize(n);
    for (int i = px0; i < px1; ++i)
        cols[size_t(i - px0)] = SpanAt(src.x + (i + 0.5f - x0) * kx - 0.5f, firstX, lastX);

    // Source rows resampled across the destination columns, premultiplied, two kept at a time:
    // neighbouring destination rows mostly share them, and premultiplied samples interpolate
    // correctly across shape edges. The third row holds the vertical blend.
    rows[0].resize(n);
    rows[1].resize(n);
    rows[2].resize(n);
    int rowOf[2] = {-1, -1};
    auto rowFor = [&](int sy, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (rowOf[k] == sy) return rows[k].data();
        const int slot = rowOf[0] == keep ? 1 : 0;
        rowOf[slot] = sy;
        uint32_t* out = rows[slot].data();
        const uint8_t* r = s.data + size_t(sy) * s.width * 4;
        for (size_t k = 0; k < n; ++k) {
            const Span& c = cols[k];
            const uint32_t p0 = Premultiply(Load(r + size_t(c.lo) * 4));
            out[k] = c.frac ? Lerp(p0, Premultiply(Load(r + size_t(c.hi) * 4)), c.frac) : p0;
        }
        return out;
    };
    uint32_t* mixed = rows[2].data();
    for (int j = py0; j < py1; ++j) {
        const Span row = SpanAt(src.y + (j + 0.5f - y0) * ky - 0.5f, firstY, lastY);
        const uint32_t* top = rowFor(row.lo, row.frac ? row.hi : -1);
        if (row.frac) {
            const uint32_t* bottom = rowFor(row.hi, row.lo);
            for (size_t k = 0; k < n; ++k) mixed[k] = Lerp(top[k], bottom[k], row.frac);
            top = mixed;
        }
        sink(j, px0, top, n);
    }
}

namespace {
// "over" of n premultiplied pixels onto dst: four at a time with SSE2 where the machine has it,
// with the same arithmetic as BlendPremultiplied (whose shortcuts for alpha 0 and 255 give the
// bytes the full formula gives, since a premultiplied colour never exceeds its alpha).
void BlendPremultipliedRow(uint8_t* dst, const uint32_t* src, size_t n) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        const __m128i a = _mm_and_si128(s, opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + k * 4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i alpha = _mm_shufflehi_epi16(
                _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(c255, alpha)), c128);
            x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
            return _mm_add_epi16(x, s16);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) BlendPremultiplied(dst + k * 4, src[k]);
}

// Tints and blends one row of premultiplied pixels onto dst.
void BlendRow(uint8_t* dst, const uint32_t* src, size_t n, Rgba8 tint) {
    const bool whiteTint = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const uint32_t tintA = tint.a;
    if (whiteTint && tintA == 255) {
        BlendPremultipliedRow(dst, src, n);
        return;
    }
    // Tinted a stretch at a time, then blended as above.
    constexpr size_t kStretch = 64;
    uint32_t tinted[kStretch];
    for (size_t k0 = 0; k0 < n; k0 += kStretch) {
        const size_t m = std::min(kStretch, n - k0);
        if (whiteTint)
            for (size_t k = 0; k < m; ++k) tinted[k] = ScaleLanes(src[k0 + k], tintA);
        else
            for (size_t k = 0; k < m; ++k) tinted[k] = TintPremultiplied(src[k0 + k], tint);
        BlendPremultipliedRow(dst + k0 * 4, tinted, m);
    }
}
}  // namespace

void PixelBuffer::DrawAxisAligned(const PixelsView& s, SourceRect src, float x0, float y0, float x1,
                                  float y1, Rgba8 tint) {
    Resample(s, src, x0, y0, x1, y1, clip_.back(), cols_, rowPixels_,
             [&](int j, int px0, const uint32_t* row, size_t n) {
                 BlendRow(&pixels_[(size_t(j) * width_ + px0) * 4], row, n, tint);
             });
}

bool PixelBuffer::Prescale(const PixelsView& source, SourceRect src, const Quad& q,
                           Prescaled& out) {
    out.area = {};
    out.inner = {};
    out.straight = false;
    if (!source.data || source.width <= 0 || source.height <= 0) return false;
    src.x = std::clamp(src.x, 0.0f, float(source.width));
    src.y = std::clamp(src.y, 0.0f, float(source.height));
    src.w = std::clamp(src.w, 0.0f, source.width - src.x);
    src.h = std::clamp(src.h, 0.0f, source.height - src.y);
    if (src.w <= 0 || src.h <= 0) return false;
    const float eps = 1e-3f;
    if (!(std::fabs(q.topRight.y - q.topLeft.y) < eps &&
          std::fabs(q.bottomLeft.x - q.topLeft.x) < eps))
        return false;
    const float x0 = q.topLeft.x, x1 = q.topRight.x, y0 = q.topLeft.y, y1 = q.bottomLeft.y;
    if (x1 <= x0 || y1 <= y0) return false;
    const RectI screen{0, 0, width_, height_};
    const int px0 = std::max(0, int(std::ceil(x0 - 0.5f)));
    const int px1 = std::min(width_, int(std::ceil(x1 - 0.5f)));
    const int py0 = std::max(0, int(std::ceil(y0 - 0.5f)));
    const int py1 = std::min(height_, int(std::ceil(y1 - 0.5f)));
    if (px0 >= px1 || py0 >= py1) return false;
    out.area = {px0, py0, px1 - px0, py1 - py0};
    out.pixels.resize(size_t(out.area.w) * out.area.h);
    out.runs.resize(size_t(out.area.h));
    uint32_t alphaAnd = 0xFF000000u;
    Resample(source, src, x0, y0, x1, y1, screen, cols_, rowPixels_,
             [&](int j, int, const uint32_t* row, size_t n) {
                 uint32_t* dst = out.pixels.data() + size_t(j - py0) * out.area.w;
                 // The row's longest stretch of opaque pixels, copied without blending.
                 int best = 0, bestLen = 0, start = -1;
                 for (size_t k = 0; k <= n; ++k) {
                     const bool solid = k < n && (row[k] >> 24) == 255;
                     if (solid && start < 0) start = int(k);
                     if (!solid && start >= 0) {
                         if (int(k) - start > bestLen) best = start, bestLen = int(k) - start;
                         start = -1;
                     }
                     if (k < n) alphaAnd &= row[k];
                 }
                 out.runs[size_t(j - py0)] = {best, best + bestLen};
                 std::memcpy(dst, row, n * 4);
             });
    out.opaque = (alphaAnd & 0xFF000000u) == 0xFF000000u;
    out.inner = out.opaque ? out.area : OpaqueInterior(out);
    return true;
}

void PixelBuffer::DrawPrescaled(const Prescaled& image, Rgba8 tint) {
    if (tint.a == 0) return;
    const RectI area = image.area.Intersect(clip_.back());
    if (area.Empty()) return;
    if (image.straight) {
        // Tinted already: blend each pixel as the direct draw does, copy the opaque stretch.
        for (int j = area.y; j < area.y + area.h; ++j) {
            const size_t row = size_t(j - image.area.y);
            const uint32_t* src = image.pixels.data() + row * image.area.w;
            const int a = std::clamp(image.area.x + image.runs[row].first, area.x, area.x + area.w);
            const int b = std::clamp(image.area.x + image.runs[row].second, a, area.x + area.w);
            uint8_t* line = &pixels_[size_t(j) * width_ * 4];
            for (int i = area.x; i < area.x + area.w; ++i) {
                if (i == a && b > a) {
                    std::memcpy(line + size_t(a) * 4, src + (a - image.area.x), size_t(b - a) * 4);
                    i = b - 1;
                    continue;
                }
                const uint32_t p = src[i - image.area.x];
                Blend(line + size_t(i) * 4, p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24);
            }
        }
        return;
    }
    const bool untinted = tint == Rgba8{255, 255, 255, 255};
    for (int j = area.y; j < area.y + area.h; ++j) {
        const size_t row = size_t(j - image.area.y);
        const uint32_t* src = image.pixels.data() + row * image.area.w + (area.x - image.area.x);
        uint8_t* dst = &pixels_[(size_t(j) * width_ + area.x) * 4];
        if (!untinted) {
            BlendRow(dst, src, size_t(area.w), tint);
            continue;
        }
        if (image.opaque) {
            std::memcpy(dst, src, size_t(area.w) * 4);
            continue;
        }
        // The row's opaque stretch is copied, the rest blended.
        const int a = std::clamp(image.area.x + image.runs[row].first, area.x, area.x + area.w);
        const int b = std::clamp(image.area.x + image.runs[row].second, a, area.x + area.w);
        BlendPremultipliedRow(dst, src, size_t(a - area.x));
        std::memcpy(dst + size_t(a - area.x) * 4, src + (a - area.x), size_t(b - a) * 4);
        BlendPremultipliedRow(dst + size_t(b - area.x) * 4, src + (b - area.x),
                              size_t(area.x + area.w - b));
    }
}

// Samples a rotated, sheared or mirrored draw over the pixels of clip whose centres fall inside
// the quad, and hands each to sink(column, row, r, g, b, a), tinted, straight alpha. False when
// the quad is flat.
template <typename PixelSink>
bool PixelBuffer::Transform(const PixelsView& s, SourceRect src, const Quad& q, Rgba8 tint,
                            RectI clip, PixelSink&& sink) const {
    const float ux = q.topRight.x - q.topLeft.x, uy = q.topRight.y - q.topLeft.y;
    const float vx = q.bottomLeft.x - q.topLeft.x, vy = q.bottomLeft.y - q.topLeft.y;
    const float det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-6f) return false;
    const float bottomRightX = q.topRight.x + vx, bottomRightY = q.topRight.y + vy;
    const float minX = std::min({q.topLeft.x, q.topRight.x, q.bottomLeft.x, bottomRightX});
    const float maxX = std::max({q.topLeft.x, q.topRight.x, q.bottomLeft.x, bottomRightX});
    const float minY = std::min({q.topLeft.y, q.topRight.y, q.bottomLeft.y, bottomRightY});
    const float maxY = std::max({q.topLeft.y, q.topRight.y, q.bottomLeft.y, bottomRightY});
    int px0 = std::max(clip.x, int(std::floor(minX)));
    int px1 = std::min(clip.x + clip.w, int(std::ceil(maxX)));
    int py0 = std::max(clip.y, int(std::floor(minY)));
    int py1 = std::min(clip.y + clip.h, int(std::ceil(maxY)));
    const int firstX = int(src.x), lastX = std::max(firstX, int(std::ceil(src.x + src.w)) - 1);
    const int firstY = int(src.y), lastY = std::max(firstY, int(std::ceil(src.y + src.h)) - 1);
    unsigned px[4];
    constexpr int kChunk = 64;
    alignas(16) int inside[kChunk], colLo[kChunk], colHi[kChunk], rowLo[kChunk], rowHi[kChunk];
    alignas(16) unsigned colFrac[kChunk], rowFrac[kChunk];
    for (int j = py0; j < py1; ++j) {
        // The columns of this row that can lie inside the quad, from the two edge conditions
        // worked out along the row, with a margin; each pixel is still tested exactly below.
        const double ry = j + 0.5 - double(q.topLeft.y);
        double lo = -1e9, hi = 1e9;             // in dx = i + 0.5 - topLeft.x
        auto limit = [&](double a, double b) {  // 0 <= a * dx + b < 1
            if (std::fabs(a) < 1e-9) {
                if (b < -0.01 || b > 1.01) lo = 1, hi = 0;
                return;
            }
            double e0 = -b / a, e1 = (1 - b) / a;
            if (e0 > e1) std::swap(e0, e1);
            lo = std::max(lo, e0);
            hi = std::min(hi, e1);
        };
        limit(double(vy) / det, -ry * double(vx) / det);
        limit(-double(uy) / det, ry * double(ux) / det);
        if (lo > hi) continue;
        const double first = std::floor(lo + double(q.topLeft.x) - 0.5) - 2;
        const double last = std::ceil(hi + double(q.topLeft.x) - 0.5) + 3;
        const int i0 = first > px0 ? int(first) : px0;
        const int i1 = last < px1 ? int(last) : px1;
        const float dy = j + 0.5f - q.topLeft.y;
        for (int c0 = i0; c0 < i1; c0 += kChunk) {
            const int m = std::min(kChunk, i1 - c0);
            // Where each pixel of the chunk samples, in a loop without branches that the
            // compiler vectorises; the same arithmetic as one pixel at a time.
            for (int k = 0; k < m; ++k) {
                const float dx = float(c0 + k) + 0.5f - q.topLeft.x;
                const float u = (dx * vy - dy * vx) / det;
                const float v = (ux * dy - uy * dx) / det;
                inside[k] = (u >= 0) & (u < 1) & (v >= 0) & (v < 1);
                SpanLane(src.x + u * src.w - 0.5f, firstX, lastX, colLo[k], colHi[k], colFrac[k]);
                SpanLane(src.y + v * src.h - 0.5f, firstY, lastY, rowLo[k], rowHi[k], rowFrac[k]);
            }
            for (int k = 0; k < m; ++k) {
                if (!inside[k]) continue;
                Sample(s, colLo[k], rowLo[k], colHi[k], rowHi[k], colFrac[k], rowFrac[k], px);
                sink(c0 + k, j, Mul255(px[0], tint.r), Mul255(px[1], tint.g), Mul255(px[2], tint.b),
                     Mul255(px[3], tint.a));
            }
        }
    }
    return true;
}

void PixelBuffer::DrawTransformed(const PixelsView& s, SourceRect src, const Quad& q, Rgba8 tint) {
    Transform(s, src, q, tint, clip_.back(),
              [&](int i, int j, unsigned r, unsigned g, unsigned b, unsigned a) {
                  Blend(&pixels_[(size_t(j) * width_ + i) * 4], r, g, b, a);
              });
}

bool PixelBuffer::PrescaleTransformed(const PixelsView& source, SourceRect src, const Quad& q,
                                      Rgba8 tint, Prescaled& out) const {
    out.area = {};
    out.inner = {};
    out.straight = true;
    if (!source.data || source.width <= 0 || source.height <= 0 || tint.a == 0) return false;
    src.x = std::clamp(src.x, 0.0f, float(source.width));
    src.y = std::clamp(src.y, 0.0f, float(source.height));
    src.w = std::clamp(src.w, 0.0f, source.width - src.x);
    src.h = std::clamp(src.h, 0.0f, source.height - src.y);
    if (src.w <= 0 || src.h <= 0) return false;
    // Upright unmirrored draws take the resampling path (Prescale), which differs at the edges.
    if (std::fabs(q.topRight.y - q.topLeft.y) < 1e-3f &&
        std::fabs(q.bottomLeft.x - q.topLeft.x) < 1e-3f && q.topRight.x > q.topLeft.x &&
        q.bottomLeft.y > q.topLeft.y)
        return false;
    const float vx = q.bottomLeft.x - q.topLeft.x, vy = q.bottomLeft.y - q.topLeft.y;
    const float brX = q.topRight.x + vx, brY = q.topRight.y + vy;
    const float minX = std::min({q.topLeft.x, q.topRight.x, q.bottomLeft.x, brX});
    const float maxX = std::max({q.topLeft.x, q.topRight.x, q.bottomLeft.x, brX});
    const float minY = std::min({q.topLeft.y, q.topRight.y, q.bottomLeft.y, brY});
    const float maxY = std::max({q.topLeft.y, q.topRight.y, q.bottomLeft.y, brY});
    if (!(minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f)) return false;
    const RectI area = RectI{int(std::floor(minX)), int(std::floor(minY)),
                             int(std::ceil(maxX)) - int(std::floor(minX)),
                             int(std::ceil(maxY)) - int(std::floor(minY))}
                           .Intersect({0, 0, width_, height_});
    if (area.Empty()) return false;
    out.area = area;
    out.pixels.assign(size_t(area.w) * area.h, 0);  // alpha 0: left as it is
    // Stored as drawn, straight and tinted: blending them later is the same as drawing now.
    if (!Transform(source, src, q, tint, area,
                   [&](int i, int j, unsigned r, unsigned g, unsigned b, unsigned a) {
                       out.pixels[size_t(j - area.y) * area.w + (i - area.x)] =
                           r | (g << 8) | (b << 16) | (a << 24);
                   }))
        return false;
    out.runs.resize(size_t(area.h));
    bool opaque = true;
    for (int j = 0; j < area.h; ++j) {
        const uint32_t* row = out.pixels.data() + size_t(j) * area.w;
        int best = 0, bestLen = 0, start = -1;
        for (int k = 0; k <= area.w; ++k) {
            const bool solid = k < area.w && (row[k] >> 24) == 255;
            if (k < area.w && !solid) opaque = false;
            if (solid && start < 0) start = k;
            if (!solid && start >= 0) {
                if (k - start > bestLen) best = start, bestLen = k - start;
                start = -1;
            }
        }
        out.runs[size_t(j)] = {best, best + bestLen};
    }
    out.opaque = opaque;
    return true;
}

void PixelBuffer::DrawCoverage(const uint8_t* mask, int w, int h, int stride, int x, int y,
                               Rgba8 colour) {
    if (!mask || colour.a == 0) return;
    const RectI area = clip_.back().Intersect({x, y, w, h});
    for (int j = area.y; j < area.y + area.h; ++j) {
        const uint8_t* m = mask + size_t(j - y) * stride + (area.x - x);
        uint8_t* dst = &pixels_[(size_t(j) * width_ + area.x) * 4];
        for (int i = 0; i < area.w; ++i, dst += 4)
            Blend(dst, colour.r, colour.g, colour.b, Mul255(m[i], colour.a));
    }
}

}  // namespace kolvar::render
