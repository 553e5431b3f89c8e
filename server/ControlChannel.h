#pragma once
// The control port: one JSON object per line in, one per line out, on loopback. Each request is
// {"op": "<name>", "id": <int>, ...arguments}; each answer {"id": <int>, "ok": true, ...} or
// {"id": <int>, "ok": false, "error": "<text>"}. Waits ("wait_until") are answered when their
// condition holds or their time-out passes, without holding up the event loop.

#include <asio.hpp>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "server/JsonConversion.h"

namespace kolvar::server {

class GameServer;

class ControlChannel {
public:
    static constexpr size_t kMaxLineBytes = 4u * 1024u * 1024u;

    ControlChannel(asio::io_context& io, GameServer& server);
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

    asio::io_context& io_;
    GameServer& server_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::list<std::shared_ptr<Client>> clients_;
    std::list<std::shared_ptr<Wait>> waits_;
    bool checkPosted_ = false;
};

}  // namespace kolvar::server
