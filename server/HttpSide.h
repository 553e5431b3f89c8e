#pragma once
// The HTTP side: the remote configuration document at /config.json in every mode tests need,
// static files under /static/ from a folder, and the GET routes other areas add (the lobby's
// profile pictures). cpp-httplib runs it on threads of its own; the
// modes are shared under a lock, and each request is reported to the event loop for the journal.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/JsonConversion.h"

namespace httplib {
class Server;
}

namespace kolvar::server {

// The time-outs, worker count and path check every HTTP listener of the server uses.
inline constexpr size_t kHttpWorkers = 64;
inline constexpr int kHttpIoTimeoutSeconds = 2;
void HardenHttpServer(httplib::Server& server);

struct ConfigDocumentMode {
    // valid, empty_object, html, empty_body, slow, trickle, maintenance, status_500, wrong_host,
    // custom
    std::string mode = "valid";
    int status = 200;                              // html (200 or 503), custom
    std::string body;                              // custom
    std::string contentType = "application/json";  // custom
    std::map<std::string, std::string> headers;    // custom
    int delayMs = 15000;                           // slow: before answering; trickle: between bytes
    std::string maintenanceText = "Bakım çalışması yapılıyor.";
    std::string host;  // wrong_host: the "host" value sent
};

struct HttpRouteRequest {
    std::vector<std::string> captures;  // the pattern's groups
    std::function<bool(int ms)> hold;   // waits; false once the HTTP side stops
};

struct HttpRouteReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

using HttpRoute = std::function<HttpRouteReply(const HttpRouteRequest&)>;

class HttpSide {
public:
    using RequestObserver =
        std::function<void(const std::string& method, const std::string& path, int status)>;

    HttpSide();
    ~HttpSide();
    HttpSide(const HttpSide&) = delete;
    HttpSide& operator=(const HttpSide&) = delete;

    // Binds (port 0 picks one) and starts serving. Returns an error text, empty on success.
    std::string Start(const std::string& address, std::uint16_t port, std::string staticDir);
    void Stop();
    std::uint16_t Port() const { return port_; }

    void SetGamePort(std::uint16_t port) { gamePort_ = port; }
    void SetZone(const std::string& zone);
    void SetObserver(RequestObserver observer);
    // From the control interface: {"endpoint": "/config.json", "mode": ..., "status", "body",
    // "content_type", "headers", "delay_ms", "text", "host"}.
    std::string SetMode(const Json& request);
    void ResetModes();
    // A GET route of another area, matched against the whole path; before or after Start. The
    // route runs on the HTTP side's threads.
    void AddGetRoute(const std::string& pattern, HttpRoute route);

    // The valid document, as the client's configuration reader expects it.
    Json ValidConfig() const;

private:
    void Observe(const std::string& method, const std::string& path, int status);
    void ListenUntilStopped();
    // Waits up to ms, returning early (false) when the server stops.
    bool Hold(int ms);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<std::uint16_t> port_{0};
    std::atomic<std::uint16_t> gamePort_{0};
    std::string address_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::string zone_ = "Kolvar";
    ConfigDocumentMode config_;
    RequestObserver observer_;
    std::vector<std::pair<std::regex, HttpRoute>> routes_;
};

}  // namespace kolvar::server
