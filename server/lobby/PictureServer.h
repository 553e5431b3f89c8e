#pragma once
// Profile pictures for the local server: GET /pictures/<user name>_thb.png (100x100) and
// _big.png (300x200), on a loopback listener of its own until the HTTP side takes routes from
// other areas. Modes for tests: "ok", "404", "slow" (held for delay_ms), "too_large" (a body past
// the client's 2 MB cap) and "corrupt" (not an image).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kolvar::server {

class Zone;

class PictureServer {
public:
    PictureServer();
    ~PictureServer();
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    // Binds (port 0 picks one) and serves. Returns an error text, empty on success.
    std::string Start(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    void Stop();
    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>/pictures/": give it to the zone (Settings().pictureBase) so the
    // users' "profile" addresses point here.
    std::string Base() const;
    void SetMode(const std::string& mode, int delayMs = 30000);
    // Requests served so far.
    int Requests() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    std::string address_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::string mode_ = "ok";
    int delayMs_ = 30000;
    int requests_ = 0;
};

}  // namespace kolvar::server
