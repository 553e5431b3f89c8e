#pragma once
// The control port: one JSON object per line in, one per line out, on loopback. Each request is
// {"op": "<name>", "id": <int>, ...arguments}; each answer {"id": <int>, "ok": true, ...} or
// {"id": <int>, "ok": false, "error": "<text>"}. Waits ("wait_until") are answered when their
// condition holds or their time-out passes, without holding up the event loop.
// Any local program (a web page's fetch included) can reach a loopback port, so the first line
// of a connection must be a JSON object carrying the run's token; anything else closes it.

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "server/JsonConversion.h"

namespace kolvar::server {

class GameServer;

class ControlChannel {
public:
    static constexpr size_t kMaxLineBytes = 4u * 1024u * 1024u;
    // Nested arrays and objects in one line; deeper lines are refused before they are parsed,
    // so no later copy or walk of a request can run out of stack.
    static constexpr size_t kMaxDepth = 64;
    // A connection that has not shown the token by then is closed.
    static constexpr std::chrono::seconds kTokenWait{10};

    // Reads one line as a request: a JSON object within kMaxDepth. Returns an error text (the
    // request is then left null), empty on success.
    static std::string ParseLine(std::string_view line, Json& request);

    // token: what the first line of every connection must carry as "token".
    ControlChannel(asio::io_context& io, GameServer& server, std::string token);
    ~ControlChannel();

    std::string Open(const std::string& address, std::uint16_t port);
    void Close();
    std::uint16_t Port() const { return port_; }
    // Something changed: answer the waits whose condition now holds.
    void CheckWaits();

private:
    struct Client;
    struct Wait {
        std::weak_ptr<Client> client;
        Json request;
        std::unique_ptr<asio::steady_timer> timer;
        bool done = false;
    };

    void Accept();
    void ReadLine(const std::shared_ptr<Client>& client);
    void Handle(const std::shared_ptr<Client>& client, const std::string& line);
    bool TokenMatches(const Json& request) const;

    asio::io_context& io_;
    GameServer& server_;
    std::string token_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer acceptRetry_;
    std::uint16_t port_ = 0;
    std::list<std::shared_ptr<Client>> clients_;
    std::list<std::shared_ptr<Wait>> waits_;
    bool checkPosted_ = false;
};

}  // namespace kolvar::server
