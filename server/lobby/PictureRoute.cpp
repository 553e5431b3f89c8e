/*
 * Answers picture requests on the shared HTTP side with PNG avatars drawn on demand from the user
 * name. InstallPictureRoute registers a handler that passes each request to Serve, which counts
 * it, copies the mode and delay under the mutex, and then either returns a test reply or has
 * AvatarPng draw the picture. SetMode and Requests take the same mutex, so they can be called
 * while requests are being served.
 */
#include "server/lobby/PictureRoute.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/base/Log.h"

namespace kolvar::server {

namespace {

// A stand-in photo: a head and shoulders in a light tint on a background whose colour comes from
// the name. It fills the whole rectangle, as a photo does; the client rounds it.
std::vector<std::uint8_t> AvatarPng(const std::string& name, int width, int height) {
    // An empty vector is the failure signal; Serve turns it into a 500.
    std::vector<std::uint8_t> png;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return png;
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string>{}(name));
    // Each channel lands in 40 to 129, so adding 110 for the figure gives at most 239 and cannot
    // wrap a Uint8. A hash of 1000 gives red 40 + 10 = 50, and 160 for the figure.
    const Uint8 r = static_cast<Uint8>(40 + hash % 90),
                g = static_cast<Uint8>(40 + (hash >> 8) % 90),
                b = static_cast<Uint8>(40 + (hash >> 16) % 90);
    const Uint32 back = SDL_MapRGBA(s->format, r, g, b, 255);
    const Uint32 figure =
        SDL_MapRGBA(s->format, static_cast<Uint8>(r + 110), static_cast<Uint8>(g + 110),
                    static_cast<Uint8>(b + 110), 255);
    // Measures scale with the shorter side. At 100x100 the unit is 1 and the head sits at y 42
    // with radius 19; at 300x200 the unit is 2, giving y 84 and radius 38.
    const double cx = width / 2.0, unit = std::min(width, height) / 100.0;
    const double headY = height / 2.0 - 8 * unit, headR = 19 * unit;
    const double shoulderY = height / 2.0 + 50 * unit, shoulderRx = 36 * unit,
                 shoulderRy = 34 * unit;
    auto* row = static_cast<std::uint8_t*>(s->pixels);
    // Rows advance by pitch, in bytes, as SDL may pad a row beyond width * 4.
    for (int y = 0; y < height; ++y, row += s->pitch) {
        auto* px = reinterpret_cast<Uint32*>(row);
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx, hy = y + 0.5 - headY, sy = y + 0.5 - shoulderY;
            const bool head = dx * dx + hy * hy <= headR * headR;
            const bool shoulders =
                (dx * dx) / (shoulderRx * shoulderRx) + (sy * sy) / (shoulderRy * shoulderRy) <=
                1.0;
            px[x] = head || shoulders ? figure : back;
        }
    }
    // Room for the raw pixels plus 4096 bytes, as the memory stream cannot grow: 44096 bytes for
    // the small picture.
    std::vector<std::uint8_t> buffer(static_cast<size_t>(width) * height * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving, so its position can still be read as the PNG's
    // length.
    if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
        auto size = SDL_RWtell(rw);
        if (size > 0) png.assign(buffer.begin(), buffer.begin() + size);
    } else {
        base::Log::Error("pictures: PNG encoding failed: ", IMG_GetError());
    }
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return png;
}

}  // namespace

void PictureRoute::SetMode(const std::string& mode, int delayMs) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    delayMs_ = delayMs;
}

int PictureRoute::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

HttpRouteReply PictureRoute::Serve(const HttpRouteRequest& request) {
    std::string mode;
    int delay = 0;
    {
        // The lock ends with this block, so a held or drawing request does not block the others or
        // SetMode.
        std::lock_guard lock(mutex_);
        ++requests_;
        mode = mode_;
        delay = delayMs_;
    }
    HttpRouteReply reply;
    // A completed hold falls through to the normal picture; only an interrupted one gets the 503.
    if (mode == "slow" && !request.hold(delay)) {
        reply.status = 503;  // the server stops
        return reply;
    }
    if (mode == "404") {
        reply.status = 404;
        reply.body = "not found";
        return reply;
    }
    reply.contentType = "image/png";
    if (mode == "corrupt") {
        reply.body = "this is not a picture";
        return reply;
    }
    if (mode == "too_large") {
        reply.body.assign(2 * 1024 * 1024 + 1024, '\0');
        // Swaps eight bytes for eight, so the body keeps its 2098176 bytes but starts with a PNG
        // signature.
        reply.body.replace(0, 8, "\x89PNG\r\n\x1a\n");
        return reply;
    }
    // Captures count from 0 here: "a_big_thb.png" gives the name "a_big" and the size "thb".
    const bool big = request.captures.at(1) == "big";
    auto png = AvatarPng(request.captures.at(0), big ? 300 : 100, big ? 200 : 100);
    if (png.empty()) {
        reply.status = 500;
        reply.body.clear();
        reply.contentType = "text/plain";
        return reply;
    }
    reply.body.assign(png.begin(), png.end());
    return reply;
}

std::shared_ptr<PictureRoute> InstallPictureRoute(HttpSide& http) {
    auto route = std::make_shared<PictureRoute>();
    // The handler shares ownership of the route, so it stays valid even if the caller drops the
    // returned pointer.
    http.AddGetRoute(R"(/pictures/([A-Za-z0-9_]{1,64})_(thb|big)\.png)",
                     [route](const HttpRouteRequest& request) { return route->Serve(request); });
    return route;
}

}  // namespace kolvar::server
