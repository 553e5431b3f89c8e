/*
 * Draws a short text in a built-in dot font over random specks and returns the picture as PNG
 * bytes. Positions and colours come from one generator whose state is the local copy of the seed,
 * so each draw shifts those that follow. The picture is painted from back to front, then encoded
 * into a memory buffer. An empty result means failure, with the cause in the log.
 */
#include "server/signin/CaptchaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <map>

#include "platform/base/Log.h"

namespace kolvar::server {
namespace {

// 5x7 glyphs, one row per string, '#' set.
const std::map<char, std::array<const char*, 7>>& Glyphs() {
    // Built once, on the first call. Lookup is by exact character, so a lower-case letter has no
    // glyph.
    static const std::map<char, std::array<const char*, 7>> glyphs = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", ".#.#.", "..#..", "..#..", "..#..", ".#.#.", "#...#"}},
        {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {'4', {"#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"}},
        {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    };
    return glyphs;
}

// The SplitMix64 generator: it advances the caller's state and returns a scrambled copy. It is
// predictable from the seed and so not fit for secrets.
std::uint64_t Mix(std::uint64_t& s) {
    s += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SDL clips the rectangle to the surface, so parts outside the picture are simply not drawn.
void Fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, colour);
}

}  // namespace

std::vector<std::uint8_t> RenderCaptchaPng(const std::string& text, std::uint64_t seed, int width,
                                           int height) {
    std::vector<std::uint8_t> png;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        base::Log::Error("captcha: no surface: ", SDL_GetError());
        return png;
    }
    Fill(s, 0, 0, width, height, SDL_MapRGBA(s->format, 236, 240, 244, 255));
    // Noise: speckles and stripes behind the letters.
    for (int i = 0; i < 220; ++i) {
        // One draw serves three uses: the low bits give x, those from 16 up y and those from 40 up
        // the grey. Width and height must be above zero for the remainders.
        auto r = Mix(seed);
        // Runs from 150 to 229, so the blue value, 10 higher, still fits in a byte.
        Uint8 g = static_cast<Uint8>(150 + (r >> 40) % 80);
        Fill(s, static_cast<int>(r % width), static_cast<int>((r >> 16) % height), 2, 2,
             SDL_MapRGBA(s->format, g, g, static_cast<Uint8>(g + 10), 255));
    }
    const int cell = 6;  // pixels per glyph dot
    const int glyphW = 5 * cell, gap = 7;
    // The last letter has no gap after it. Five letters take 5 * 37 - 7 = 178 pixels and start at
    // x = 11 in a width of 200. Six take 215 and are cut off at both edges.
    int total = static_cast<int>(text.size()) * (glyphW + gap) - gap;
    int x = (width - total) / 2;
    for (char c : text) {
        auto it = Glyphs().find(c);
        // Shifts each letter by -4 to 4 pixels. At height 70 its top lies between 10 and 18.
        int dy = static_cast<int>(Mix(seed) % 9) - 4;
        Uint32 ink = SDL_MapRGBA(s->format, static_cast<Uint8>(20 + Mix(seed) % 60),
                                 static_cast<Uint8>(40 + Mix(seed) % 60),
                                 static_cast<Uint8>(90 + Mix(seed) % 80), 255);
        // A character without a glyph leaves a blank space of full width.
        if (it != Glyphs().end()) {
            int top = (height - 7 * cell) / 2 + dy;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (it->second[row][col] == '#')
                        Fill(s, x + col * cell, top + row * cell, cell, cell, ink);
        }
        x += glyphW + gap;
    }
    // A 200x70 picture with these colours is far below this size.
    std::vector<std::uint8_t> buffer(256 * 1024);
    // Writes straight into the buffer, which must therefore outlive the stream.
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving, since its position is read next and it is closed
    // below.
    if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
        // The position after writing is the PNG's length, so only that part of the buffer is
        // copied.
        auto size = SDL_RWtell(rw);
        if (size > 0) png.assign(buffer.begin(), buffer.begin() + size);
    } else {
        base::Log::Error("captcha: PNG encoding failed: ", IMG_GetError());
    }
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return png;
}

}  // namespace kolvar::server
