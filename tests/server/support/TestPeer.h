#pragma once
// A blocking protocol peer for socket tests: writes envelopes with the shared encoder and reads
// packets through the shared frame reader, every wait bounded by a deadline.

#include <asio.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameserver/Framing.h"
#include "tests/server/support/Requests.h"

namespace kolvar::server::testing {

class TestPeer {
public:
    using Envelope = gameserver::Envelope;
    static constexpr std::chrono::milliseconds kWait{5000};

    TestPeer() : socket_(io_) {}

    bool Connect(std::uint16_t port);
    void Send(const Envelope& envelope);
    void SendRaw(const std::vector<std::uint8_t>& bytes);
    // The next packet, or nothing when the wait ends or the socket closes.
    std::optional<Envelope> Next(std::chrono::milliseconds wait = kWait);
    // The next system message with this action (others are skipped).
    gameserver::SFSObjectPtr NextSystem(std::int16_t action,
                                        std::chrono::milliseconds wait = kWait);
    // The next extension message with this command: its "p".
    gameserver::SFSObjectPtr NextExtension(const std::string& cmd,
                                           std::chrono::milliseconds wait = kWait);
    // True once the server closed the socket (packets before it are kept).
    bool WaitClosed(std::chrono::milliseconds wait = kWait);
    bool Closed() const { return closed_; }
    // Packets completed by the last single read.
    size_t PacketsInLastRead() const { return lastReadPackets_; }
    size_t BytesReceived() const { return bytesReceived_; }
    // Reads once, whatever arrives within the wait; returns the packets it completed.
    size_t ReadOnce(std::chrono::milliseconds wait = kWait);

    // Handshake then a new-guest login; returns the login reply.
    std::string Handshake();
    gameserver::SFSObjectPtr LoginNewGuest(const std::string& zone = "Kolvar");
    // Subscribes to the salon's group and joins its room; false when either answer is missing.
    bool EnterSalon(const std::string& group);

private:
    bool ReadSome(std::chrono::steady_clock::time_point deadline);

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    gameserver::FrameReader reader_;
    std::deque<gameserver::SFSObjectPtr> pending_;
    std::array<std::uint8_t, 65536> buffer_{};
    bool closed_ = false;
    size_t lastReadPackets_ = 0;
    size_t bytesReceived_ = 0;
    std::string token_;
};

}  // namespace kolvar::server::testing
