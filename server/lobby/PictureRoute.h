#pragma once
// Profile pictures, a route of the HTTP side: GET /pictures/<user name>_thb.png (100x100) and
// _big.png (300x200). Modes for tests: "ok", "404", "slow" (held for delay_ms), "too_large" (a
// body past the client's 2 MB cap) and "corrupt" (not an image).

#include <memory>
#include <mutex>
#include <string>

#include "server/HttpSide.h"

namespace kolvar::server {

class PictureRoute {
public:
    void SetMode(const std::string& mode, int delayMs = 30000);
    // Requests served so far.
    int Requests() const;
    HttpRouteReply Serve(const HttpRouteRequest& request);

private:
    mutable std::mutex mutex_;
    std::string mode_ = "ok";
    int delayMs_ = 30000;
    int requests_ = 0;
};

// Adds the route to the HTTP side, which keeps it as long as it serves.
std::shared_ptr<PictureRoute> InstallPictureRoute(HttpSide& http);

}  // namespace kolvar::server
