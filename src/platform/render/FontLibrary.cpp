/*
 * Opens the font faces at whole pixel sizes on demand, and from them gives text layout its metrics
 * and widths and gives drawing its coverage bitmaps. Face bytes have to be loaded first; until
 * then metrics and widths come from the fixed measurer and rendering returns null. Open fonts are
 * kept by pixel size and style flags, widths and bitmaps by text as well, so loading new faces
 * empties all three stores.
 */
#include "platform/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"

namespace kolvar::render {
namespace {
constexpr size_t kMaxFontBytes = 16u * 1024 * 1024;
}

size_t FontLibrary::RunKeyHash::operator()(const RunKey& k) const {
    return std::hash<std::string>()(k.text) ^ (size_t(k.size) * 0x9E3779B97F4A7C15ull) ^
           (size_t(k.flags) << 56);
}

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        base::Log::Error("Fonts: cannot start the font engine: ", TTF_GetError());
        return;
    }
    ttfStarted_ = true;
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running and while the face bytes they read
    // from still exist; the byte vectors go only after this body.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::Load(const engine::ResourceLocator& resources) {
    const std::array<std::string_view, 1> ext{".ttf"};
    auto regular = resources.ReadBytes("Fonts/DejaVuSans", ext, kMaxFontBytes);
    auto bold = resources.ReadBytes("Fonts/DejaVuSans-Bold", ext, kMaxFontBytes);
    if (!regular || !bold) {
        base::Log::Error("Fonts: the project fonts are missing from the resources");
        return false;
    }
    return LoadFaces(std::move(*regular), std::move(*bold));
}

bool FontLibrary::LoadFaces(std::vector<uint8_t> regular, std::vector<uint8_t> bold) {
    if (!ttfStarted_) return false;
    // Open fonts read straight from the old byte vectors, so they are closed before those are
    // replaced. Cached widths and runs came from the old faces and go as well.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    ClearCaches();
    regular_ = std::move(regular);
    bold_ = std::move(bold);
    // Open one size now so that unreadable bytes fail here rather than at the first text.
    if (!FontFor({14.0f, false, false}) || !FontFor({14.0f, true, false})) {
        regular_.clear();
        bold_.clear();
        return false;
    }
    return true;
}

int FontLibrary::PixelSize(float size) {
    // Written as a negation so that NaN gives 1 too, along with zero and negative sizes. Otherwise
    // 0.3 rounds to 0 and is raised to 1, 13.5 becomes 14, and 500 is cut to 400.
    if (!(size > 0)) return 1;
    return std::clamp(int(std::lround(size)), 1, 400);
}

// Returns the kept font for this pixel size and style, or opens and keeps it. The map owns the
// font, so callers must not close it. A failed open is not remembered: the next call tries, and
// logs, again.
TTF_Font* FontLibrary::FontFor(const engine::FontStyle& style) {
    const int px = PixelSize(style.size);
    const auto key = std::make_pair(px, Flags(style));
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::vector<uint8_t>& face = style.bold ? bold_ : regular_;
    if (face.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(face.data(), int(face.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails. The
    // stream does not copy the face bytes.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!font) {
        base::Log::Error("Fonts: cannot open the ", style.bold ? "bold" : "regular", " face at ",
                         px, " px: ", TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (style.italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    fonts_.emplace(key, font);
    return font;
}

engine::FontMetrics FontLibrary::Metrics(const engine::FontStyle& style) {
    TTF_Font* font = FontFor(style);
    if (!font) return engine::FixedTextMeasurer().Metrics(style);
    // SDL_ttf gives the descent as a negative number below the baseline; the sign is turned, so -4
    // is reported as 4.
    return {float(TTF_FontAscent(font)), float(-TTF_FontDescent(font)),
            float(TTF_FontLineSkip(font))};
}

float FontLibrary::MeasureRun(std::string_view utf8, const engine::FontStyle& style) {
    if (utf8.empty()) return 0;
    RunKey key{std::string(utf8), PixelSize(style.size), Flags(style)};
    if (float* w = measures_.Find(key)) return *w;
    TTF_Font* font = FontFor(style);
    // The substitute width is not cached, so real widths take over as soon as a font can be
    // opened.
    if (!font) return engine::FixedTextMeasurer().MeasureRun(utf8, style);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, key.text.c_str(), &w, &h) != 0) w = 0;
    return measures_.Insert(key, float(w));
}

// The returned run belongs to the cache. The pointer holds until the entry is dropped by a later
// insert over the budget, by StartFrame or by ClearCaches.
const RunBitmap* FontLibrary::Render(std::string_view utf8, const engine::FontStyle& style) {
    if (utf8.empty()) return nullptr;
    // The lookup key is kept between calls, so that a hit allocates nothing.
    RunKey& key = lookup_;
    key.text.assign(utf8);
    key.size = PixelSize(style.size);
    key.flags = Flags(style);
    if (RunBitmap* cached = runs_.Find(key)) return cached;
    TTF_Font* font = FontFor(style);
    if (!font) return nullptr;
    // White at full opacity leaves the glyph coverage in the alpha channel, which is all that is
    // kept; the colour is left to the drawing.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    RunBitmap run;
    run.width = argb->w;
    run.height = argb->h;
    run.ascent = TTF_FontAscent(font);
    run.serial = ++runSerial_;
    run.coverage.resize(size_t(run.width) * run.height);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Pitch is in bytes and may include padding, so rows are found by byte offset, not by
        // width.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            run.coverage[size_t(y) * run.width + x] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // Counted in bytes against the cache budget: a 100x20 run of a 5-byte text costs 2000 + 5 + 64
    // = 2069.
    const size_t cost = run.coverage.size() + key.text.size() + 64;
    return &runs_.Insert(key, std::move(run), cost);
}

// The serial counter is not reset, so a run rendered again after this gets a new serial and is not
// mistaken for the dropped one.
void FontLibrary::ClearCaches() {
    measures_.Clear();
    runs_.Clear();
}

}  // namespace kolvar::render
