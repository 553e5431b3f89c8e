#pragma once
// One game-port socket: reads the packet stream through the shared frame reader, and writes
// through a queue (one write in flight) that can split packets into timed chunks, hold packets
// back to send a burst in one write, or cut the stream after a number of bytes.

#include <asio.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameserver/Framing.h"
#include "server/Journal.h"

namespace kolvar::server {

// Socket-level faults, shared by every connection (event-loop thread only).
struct WireFaults {
    size_t splitChunk = 0;     // > 0: write packets in chunks of this many bytes
    int splitGapMs = 0;        // between chunks
    size_t burst = 0;          // > 1: hold packets until this many are queued, write them at once
    bool compressAll = false;  // compress every payload
    bool bigLength = false;    // always the 4-byte length
    std::optional<size_t> dropAfterBytes;  // close once this many bytes went out
};

class IConnectionOwner {
public:
    virtual ~IConnectionOwner() = default;
    // Each packet as soon as it is read, before the next one is decoded, so that the owner may
    // change the connection's limits for the rest of the stream.
    virtual void OnPacket(SessionId session, const gameserver::SFSObjectPtr& root) = 0;
    // Called once, whoever closed.
    virtual void OnClosed(SessionId session, const std::string& why) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // A peer that stops reading is cut off rather than let the queue grow without end.
    static constexpr size_t kMaxQueuedBytes = 32u * 1024u * 1024u;

    Connection(asio::ip::tcp::socket socket, SessionId id, IConnectionOwner& owner,
               const WireFaults& faults, gameserver::FrameLimits limits);

    void Start();
    void Write(std::vector<std::uint8_t> packet);
    // Holds writes until Uncork, which sends what was held in one write.
    void Cork() { ++corked_; }
    void Uncork();
    // Closes once the queue is written.
    void CloseAfterWrites();
    void CloseNow(const std::string& why);
    // What the next packets may hold (smaller before the peer signs in).
    void SetFrameLimits(const gameserver::FrameLimits& limits) { reader_.SetLimits(limits); }
    SessionId Id() const { return id_; }
    std::string RemoteAddress() const { return address_; }

private:
    void Read();
    void WriteNext();
    void FlushHeld();

    asio::ip::tcp::socket socket_;
    asio::steady_timer gapTimer_;
    SessionId id_;
    IConnectionOwner& owner_;
    const WireFaults& faults_;
    gameserver::FrameReader reader_;
    std::string address_;
    std::array<std::uint8_t, 16384> readBuffer_{};
    std::deque<std::vector<std::uint8_t>> queue_;
    size_t frontOffset_ = 0;
    std::vector<std::uint8_t> held_;
    size_t heldPackets_ = 0;
    int corked_ = 0;
    bool writing_ = false;
    bool closeAfterWrites_ = false;
    bool closed_ = false;
    size_t bytesWritten_ = 0;
    size_t queuedBytes_ = 0;
};

}  // namespace kolvar::server
