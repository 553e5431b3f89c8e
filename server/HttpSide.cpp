/*
 * Serves the configuration document, static files and added GET routes on cpp-httplib's own
 * threads, while other threads change what is served. The mode, zone, routes, observer and stop
 * flag sit behind mutex_, which isn't recursive: handlers copy what they need, let go of the lock,
 * and only then call ValidConfig, Hold, a route or the observer. Start registers the handlers,
 * binds, then hands the listener to a thread running ListenUntilStopped. Stop raises the flag,
 * wakes every Hold and joins that thread, so any wait inside a handler has to go through Hold to
 * keep the shutdown quick.
 */
#include "server/HttpSide.h"

#include <httplib.h>

#include <chrono>

#include "platform/base/Log.h"
#include "server/AcceptErrors.h"

namespace kolvar::server {

using base::Log;

void HardenHttpServer(httplib::Server& server) {
    // Every read and write has a time-out, so a client that sends or reads a byte now and then
    // holds a worker for seconds, not minutes; and there are enough workers that a few dozen
    // such clients leave the configuration document answering.
    server.new_task_queue = [] { return new httplib::ThreadPool(kHttpWorkers); };
    // These limits cover a single read or write on the socket, not a whole request. A handler that
    // waits in Hold before it answers isn't cut off by them.
    server.set_read_timeout(kHttpIoTimeoutSeconds, 0);
    server.set_write_timeout(kHttpIoTimeoutSeconds, 0);
    server.set_keep_alive_timeout(kHttpIoTimeoutSeconds);
    // That is 8,388,608 bytes; the library refuses a larger body before a handler gets it.
    server.set_payload_max_length(8u * 1024u * 1024u);
    // The path is decoded before routing: a "%00" (or any control character) in it would cut a
    // file name short when a folder is served, so a different file would be sent.
    server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            // The loop variable is unsigned so that UTF-8 bytes from 0x80 up pass. As a signed
            // char they would be negative, fall below 0x20 and get every non-ASCII path refused.
            for (const unsigned char c : request.path)
                if (c < 0x20 || c == 0x7f) {
                    response.status = 400;
                    response.set_content("bad path", "text/plain");
                    // Handled ends the request here: no file, route or observer sees it. Unhandled
                    // lets normal routing go on.
                    return httplib::Server::HandlerResponse::Handled;
                }
            return httplib::Server::HandlerResponse::Unhandled;
        });
}

HttpSide::HttpSide() = default;

// The listener thread and the handlers use this object's members, so they must be finished before
// the members are destroyed.
HttpSide::~HttpSide() {
    Stop();
}

void HttpSide::SetZone(const std::string& zone) {
    std::lock_guard lock(mutex_);
    zone_ = zone;
}

void HttpSide::SetObserver(RequestObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// The observer is copied under the lock and called outside it, so it may take locks of its own or
// call back into this class without a deadlock. It runs on the HTTP thread that served the
// request.
void HttpSide::Observe(const std::string& method, const std::string& path, int status) {
    RequestObserver observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer) observer(method, path, status);
}

// wait_for returns the predicate's value, so the negation gives true when the full time passed and
// false when the stop came first. With stop_ already set it returns false at once, whatever ms is.
bool HttpSide::Hold(int ms) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
}

// Takes mutex_ for the zone, so callers must not hold it. The ports are atomics read at each call,
// so the document follows a game port that changes while the HTTP side runs.
Json HttpSide::ValidConfig() const {
    const std::string http = "http://127.0.0.1:" + std::to_string(port_.load()) + "/";
    std::lock_guard lock(mutex_);
    return Json{{"host", "127.0.0.1"},
                {"port", gamePort_.load()},
                {"zone", zone_},
                {"root_path", http},
                {"maintenance_active_android", false},
                {"maintenance_text", ""}};
}

// Routes are tried in the order they were added and the first match wins, so a broad pattern added
// early hides narrower ones added later. An invalid pattern makes std::regex throw here, not at
// request time.
void HttpSide::AddGetRoute(const std::string& pattern, HttpRoute route) {
    std::lock_guard lock(mutex_);
    routes_.emplace_back(std::regex(pattern), std::move(route));
}

// Only the document's mode goes back to "valid"; routes, zone and observer stay.
void HttpSide::ResetModes() {
    std::lock_guard lock(mutex_);
    config_ = ConfigDocumentMode{};
}

// Builds and checks a complete new mode before touching config_, so a refused request leaves the
// current one in force. Fields left out get their defaults, not the values of the previous mode.
std::string HttpSide::SetMode(const Json& r) {
    const std::string endpoint = r.value("endpoint", "/config.json");
    if (endpoint != "/config.json") return "unknown endpoint " + endpoint;
    ConfigDocumentMode mode;
    mode.mode = r.value("mode", "valid");
    static const char* kModes[] = {"valid",   "empty_object", "html",       "empty_body", "slow",
                                   "trickle", "maintenance",  "status_500", "wrong_host", "custom"};
    bool known = false;
    for (const char* m : kModes) known = known || mode.mode == m;
    if (!known) return "unknown mode " + mode.mode;
    // The default depends on the mode, but only "html" and "custom" send this value; "status_500"
    // answers 500 even when the request names another status.
    mode.status = r.value("status", mode.mode == "status_500" ? 500 : 200);
    if (mode.status < 100 || mode.status > 599) return "status must be 100-599";
    mode.body = r.value("body", "");
    mode.contentType = r.value("content_type", mode.contentType);
    if (r.contains("headers") && r["headers"].is_object())
        for (auto it = r["headers"].begin(); it != r["headers"].end(); ++it)
            if (it.value().is_string()) mode.headers[it.key()] = it.value().get<std::string>();
    mode.delayMs = r.value("delay_ms", mode.delayMs);
    if (mode.delayMs < 0) return "delay_ms must be >= 0";
    mode.maintenanceText = r.value("text", mode.maintenanceText);
    mode.host = r.value("host", std::string("http://127.0.0.1/path"));
    std::lock_guard lock(mutex_);
    // Replaced as a whole under the lock, so a request sees either the old mode or the new one,
    // never a mixture. A request already being answered keeps its copy.
    config_ = mode;
    return {};
}

std::string HttpSide::Start(const std::string& address, std::uint16_t port, std::string staticDir) {
    server_ = std::make_unique<httplib::Server>();
    address_ = address;
    {
        std::lock_guard lock(mutex_);
        // Cleared before the listener exists; left over from an earlier Stop, it would make every
        // Hold return false and end the listener loop on its first pass.
        stop_ = false;
    }
    server_->Get("/config.json",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     ConfigDocumentMode mode;
                     {
                         std::lock_guard lock(mutex_);
                         mode = config_;
                     }
                     const std::string html = "<html><body><h1>Hata</h1></body></html>";
                     Json doc = ValidConfig();
                     if (mode.mode == "valid" || mode.mode == "slow") {
                         // When the stop interrupts the wait, the handler leaves without content
                         // and without reporting the request.
                         if (mode.mode == "slow" && !Hold(mode.delayMs)) return;
                         response.set_content(doc.dump(), "application/json");
                     } else if (mode.mode == "empty_object") {
                         response.set_content("{}", "application/json");
                     } else if (mode.mode == "html") {
                         response.status = mode.status;
                         response.set_content(html, "text/html");
                     } else if (mode.mode == "empty_body") {
                         response.set_content("", "application/json");
                     } else if (mode.mode == "trickle") {
                         // The provider runs after this handler has returned, so the body lives in
                         // a shared_ptr that the lambda keeps. The length is announced up front
                         // and each call sends one byte: 200 bytes with a gap of 50 ms take about
                         // 10 seconds. Returning false breaks the transfer off when the server
                         // stops.
                         auto body = std::make_shared<std::string>(doc.dump());
                         const int gap = mode.delayMs;
                         response.set_content_provider(
                             body->size(), "application/json",
                             [this, body, gap](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (!Hold(gap)) return false;
                                 sink.write(body->data() + offset, 1);
                                 return true;
                             });
                     } else if (mode.mode == "maintenance") {
                         doc["maintenance_active_android"] = true;
                         doc["maintenance_text"] = mode.maintenanceText;
                         response.set_content(doc.dump(), "application/json");
                     } else if (mode.mode == "status_500") {
                         response.status = 500;
                         response.set_content(doc.dump(), "application/json");
                     } else if (mode.mode == "wrong_host") {
                         doc["host"] = mode.host;
                         response.set_content(doc.dump(), "application/json");
                     } else {  // custom
                         response.status = mode.status;
                         for (const auto& [k, v] : mode.headers) response.set_header(k, v);
                         response.set_content(mode.body, mode.contentType);
                     }
                     // The library leaves the status negative until something sets it and sends
                     // 200 in that case, so the same value is reported here.
                     Observe("GET", request.path, response.status > 0 ? response.status : 200);
                 });
    // The other areas' routes, after the configuration document (files under /static/ go first).
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        HttpRoute route;
        HttpRouteRequest routeRequest;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [pattern, candidate] : routes_) {
                std::smatch match;
                if (!std::regex_match(request.path, match, pattern)) continue;
                // Group 0 is the whole path, so the captures start at 1: the pattern
                // "/pic/([0-9]+)" on "/pic/42" gives {"42"}. An optional group that took no part
                // gives an empty string, which keeps the positions fixed.
                for (size_t i = 1; i < match.size(); ++i)
                    routeRequest.captures.push_back(match[i].str());
                route = candidate;
                break;
            }
        }
        if (!route) {
            response.status = 404;
            response.set_content("not found", "text/plain");
        } else {
            // Routes run without the lock because this wait takes it. A route that has to pause
            // should use hold, or Stop waits for it to end.
            routeRequest.hold = [this](int ms) { return Hold(ms); };
            HttpRouteReply reply = route(routeRequest);
            response.status = reply.status;
            response.set_content(reply.body, reply.contentType);
        }
        Observe("GET", request.path, response.status);
    });
    if (!staticDir.empty() && !server_->set_mount_point("/static", staticDir))
        return "static folder " + staticDir + " cannot be served";
    HardenHttpServer(*server_);
    // One request per connection: the client's configuration connection, kept alive and idle,
    // would hold Stop (and the program's exit) for the keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    // Both branches end as a port number or a value that isn't positive: bind_to_any_port returns
    // the port it got, while bind_to_port only says whether it worked.
    const int bound = port == 0 ? server_->bind_to_any_port(address)
                                : (server_->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) return "cannot bind the HTTP port on " + address + ":" + std::to_string(port);
    // Stored before the thread starts, because the listener loop and ValidConfig both read it.
    port_ = static_cast<std::uint16_t>(bound);
    thread_ = std::thread([this] { ListenUntilStopped(); });
    // A stop before the listener runs would be lost (the join would then wait forever), so the
    // start returns only once it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) return "the HTTP listener did not start";
        std::this_thread::yield();
    }
    return {};
}

void HttpSide::ListenUntilStopped() {
    while (true) {
        server_->listen_after_bind();
        // The listener also ends on an accept error other than running out of descriptors
        // (which it waits out itself): unless this is the stop, it listens again on its port.
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        Log::Warning("http: the listener ended; listening again on port ", port_.load());
        // A pause before binding again keeps a lasting error from spinning the loop, and a stop
        // during it ends the thread.
        if (!Hold(static_cast<int>(kAcceptBackoff.count()))) return;
        if (!server_->bind_to_port(address_, port_)) continue;
    }
}

// The flag is set under the lock so that a Hold between its check and its sleep can't miss the
// wake-up. It also comes before server_->stop(), since the listener loop reads it once the
// listener returns and would otherwise start again. A second call finds no server and no thread
// and does nothing.
void HttpSide::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace kolvar::server
