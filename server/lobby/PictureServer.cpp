/*
 * Runs an HTTP listener on its own thread that answers picture requests with flat PNG avatars
 * coloured by user name. Start registers the handler, binds, launches the thread and waits for it
 * to listen; Stop wakes held requests, ends the listener and joins the thread. Handlers run
 * outside the caller's thread, so the mode, delay, request count and stop flag are guarded by one
 * mutex. Base gives a usable address only after Start has succeeded, since the port is known only
 * then.
 */
#include "server/lobby/PictureServer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/base/Log.h"
#include "server/HttpSide.h"

namespace kolvar::server {

namespace {

// A flat avatar: a colour from the name, a lighter square in the middle.
std::vector<std::uint8_t> AvatarPng(const std::string& name, int width, int height) {
    std::vector<std::uint8_t> png;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return png;
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string>{}(name));
    // Channels range from 60 to 179, so the inner square's extra 60 peaks at 239 and stays within
    // a Uint8.
    const Uint8 r = static_cast<Uint8>(60 + hash % 120),
                g = static_cast<Uint8>(60 + (hash >> 8) % 120),
                b = static_cast<Uint8>(60 + (hash >> 16) % 120);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // Half the size in each direction and centred: 150x100 at (75, 50) for the 300x200 picture.
    SDL_Rect inner{width / 4, height / 4, width / 2, height / 2};
    SDL_FillRect(s, &inner,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(r + 60), static_cast<Uint8>(g + 60),
                             static_cast<Uint8>(b + 60), 255));
    std::vector<std::uint8_t> buffer(static_cast<size_t>(width) * height * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // Passing 0 leaves closing to the code below, which first needs the stream position to know
    // how many bytes of the buffer are PNG.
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

PictureServer::PictureServer() = default;

PictureServer::~PictureServer() {
    // Destroying a std::thread that is still joinable ends the process, so the join in Stop has to
    // happen before the members go.
    Stop();
}

std::string PictureServer::Base() const {
    return "http://" + address_ + ":" + std::to_string(port_) + "/pictures/";
}

void PictureServer::SetMode(const std::string& mode, int delayMs) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    delayMs_ = delayMs;
}

int PictureServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string PictureServer::Start(const std::string& address, std::uint16_t port) {
    server_ = std::make_unique<httplib::Server>();
    HardenHttpServer(*server_);
    // One request per connection: a kept-alive idle connection would hold Stop for seconds.
    server_->set_keep_alive_max_count(1);
    address_ = address;
    server_->Get(R"(/pictures/([A-Za-z0-9_]{1,64})_(thb|big)\.png)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     std::string mode;
                     int delay = 0;
                     {
                         // A unique_lock, as the wait below must release the mutex while it
                         // sleeps; other requests, SetMode and Stop can go on meanwhile.
                         std::unique_lock lock(mutex_);
                         ++requests_;
                         mode = mode_;
                         delay = delayMs_;
                         if (mode == "slow") {
                             // The predicate ignores spurious wakeups and returns at once if stop_
                             // is already set. When the delay runs out instead, the request goes
                             // on to the normal picture.
                             stopping_.wait_for(lock, std::chrono::milliseconds(delay),
                                                [this] { return stop_; });
                             if (stop_) return;
                         }
                     }
                     if (mode == "404") {
                         response.status = 404;
                         response.set_content("not found", "text/plain");
                         return;
                     }
                     if (mode == "corrupt") {
                         response.set_content("this is not a picture", "image/png");
                         return;
                     }
                     if (mode == "too_large") {
                         std::string body(2 * 1024 * 1024 + 1024, '\0');
                         body.replace(0, 8, "\x89PNG\r\n\x1a\n");
                         response.set_content(body, "image/png");
                         return;
                     }
                     // Group 0 is the whole path in a regex match, so the name is 1 and the size
                     // is 2.
                     const bool big = request.matches[2] == "big";
                     auto png = AvatarPng(request.matches[1], big ? 300 : 100, big ? 200 : 100);
                     if (png.empty()) {
                         response.status = 500;
                         return;
                     }
                     response.set_content(std::string(png.begin(), png.end()), "image/png");
                 });
    // Both ways of binding end in one value: the port actually bound, or -1 on failure.
    // bind_to_port only reports success, so the requested port is filled in.
    const int bound = port == 0 ? server_->bind_to_any_port(address)
                                : (server_->bind_to_port(address, port) ? port : -1);
    // No thread exists yet at this point, and Stop copes with that through its joinable test.
    if (bound <= 0) return "pictures: cannot bind " + address;
    port_ = static_cast<std::uint16_t>(bound);
    // Binding came first, on the caller's thread, so a failure can be returned as text and port_
    // is set before anyone asks for Base.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Serving only once the listener runs, so a quick Stop cannot miss it.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return "";
}

void PictureServer::Stop() {
    {
        // Setting the flag under the mutex keeps a slow request from checking it, missing the
        // notify and then sleeping out its full delay.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    if (server_) server_->stop();
    // The listener thread uses server_, so it must be joined before the reset. A second call finds
    // no server and no joinable thread and does nothing more, which lets the destructor follow an
    // explicit Stop.
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace kolvar::server
