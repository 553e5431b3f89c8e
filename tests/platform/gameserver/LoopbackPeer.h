/*
 * Runs a TCP server on a loopback port with its own io_context and thread, so that a client
 * transport can be tested over real sockets. An accepted connection gets a read loop that turns
 * bytes into envelopes, records them, passes them to the handler and writes the replies back in
 * order. The socket list and the writes stay on the peer thread; Send and CloseConnection post
 * their work there instead of touching sockets from the test thread. The received envelopes are
 * read from both sides, so a mutex guards them.
 */
#pragma once
// A minimal game-server peer on 127.0.0.1 for transport tests: it accepts connections, decodes
// what the client sends, and answers through a handler run on its own thread.

#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gameserver/Framing.h"

namespace kolvar::gameserver::test {

class LoopbackPeer {
public:
    using Packets = std::vector<std::vector<std::uint8_t>>;
    // Called on the peer thread for every message received; returns raw bytes to send back.
    using Handler = std::function<Packets(const Envelope&)>;

    // With accept false the port still listens, so a client can connect at the TCP level, but
    // nothing reads from it or answers.
    explicit LoopbackPeer(Handler handler, bool accept = true)
        : handler_(std::move(handler)),
          acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        if (accept) Accept();
        // The thread starts in the body, once every member it uses has been constructed.
        thread_ = std::thread([this] { io_.run(); });
    }

    ~LoopbackPeer() {
        // Closing the acceptor and the sockets ends their pending operations with an error, which
        // stops the accept and read loops. With the guard gone as well, run() has no work left and
        // returns, so the join can finish.
        asio::post(io_, [this] {
            asio::error_code ignored;
            acceptor_.close(ignored);
            for (auto& socket : sockets_) socket->close(ignored);
            guard_.reset();
        });
        thread_.join();
    }

    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

    std::vector<Envelope> Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    // Sends bytes on the latest connection.
    void Send(std::vector<std::uint8_t> bytes) {
        asio::post(io_, [this, bytes = std::move(bytes)]() mutable {
            Write(sockets_.back(), std::move(bytes));
        });
    }

    // Closes the latest connection from the peer's side.
    void CloseConnection() {
        asio::post(io_, [this] {
            asio::error_code ignored;
            if (!sockets_.empty()) sockets_.back()->close(ignored);
        });
    }

    static std::vector<std::uint8_t> Packet(std::int16_t action, SFSObjectPtr params,
                                            std::uint8_t controller = 0) {
        return PacketEncoder::Encode(Envelope{controller, action, std::move(params)}).value;
    }

private:
    using Socket = std::shared_ptr<asio::ip::tcp::socket>;

    void Accept() {
        acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
            if (error) return;
            auto s = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            sockets_.push_back(s);
            Read(s, std::make_shared<FrameReader>(),
                 std::make_shared<std::array<std::uint8_t, 4096>>());
            Accept();
        });
    }

    // The callback's shared pointers keep socket, reader and buffer alive while a read is pending.
    // One reader serves the whole connection, so its state carries over from chunk to chunk.
    void Read(Socket s, std::shared_ptr<FrameReader> reader,
              std::shared_ptr<std::array<std::uint8_t, 4096>> buffer) {
        s->async_read_some(asio::buffer(*buffer),
                           [this, s, reader, buffer](const asio::error_code& error, size_t n) {
                               if (error) return;
                               std::vector<SFSObjectPtr> objects;
                               reader->Feed(std::span(buffer->data(), n), objects);
                               for (auto& object : objects) {
                                   auto envelope = Envelope::FromObject(object);
                                   if (!envelope) continue;
                                   {
                                       // The lock is released before the handler runs, so a
                                       // handler may call Received(). Recording first means that a
                                       // client holding a reply can count on its message being
                                       // listed.
                                       std::lock_guard lock(mutex_);
                                       received_.push_back(*envelope);
                                   }
                                   for (auto& packet : handler_(*envelope))
                                       Write(s, std::move(packet));
                               }
                               Read(s, reader, buffer);
                           });
    }

    void Write(const Socket& s, std::vector<std::uint8_t> bytes) {
        if (bytes.empty()) {  // an empty packet means: close the connection
            asio::error_code ignored;
            s->close(ignored);
            return;
        }
        asio::error_code error;
        asio::write(*s, asio::buffer(bytes), error);
    }

    Handler handler_;
    asio::io_context io_;
    // Keeps run() from returning while nothing is pending, as when accept is false.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_{
        io_.get_executor()};
    asio::ip::tcp::acceptor acceptor_;
    std::vector<Socket> sockets_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Envelope> received_;
};

}  // namespace kolvar::gameserver::test
