#pragma once
// The TCP side of the client: one network thread running Asio. It connects (with a time-out that
// covers the TCP connect and the handshake reply), writes queued packets in order, reads and
// decodes the stream, and hands every decoded message to the main thread through a bounded queue.
// Only the lag monitor's pings and pongs stay on this thread. It never touches the client model.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/gameserver/EventQueue.h"
#include "platform/gameserver/Framing.h"

namespace kolvar::gameserver {

struct TransportItem {
    enum class Kind {
        ConnectFailed,  // text: why
        Message,        // envelope: a decoded message (the handshake reply included)
        Closed,         // text: reason ("unknown" for a drop, a bad packet or an overflow)
        Lag,            // lagMs: average round trip of the lag monitor
        Log,            // level, text: a network-thread log line for the client's log listeners
    };
    std::uint64_t connection = 0;
    Kind kind = Kind::Log;
    Envelope envelope;
    std::string text;
    std::int32_t lagMs = 0;
    base::LogLevel level = base::LogLevel::Debug;
};

class Transport {
public:
    static constexpr size_t kQueueCapacity = 10000;
    static constexpr size_t kWriteQueueCapacity = 1000;

    Transport();
    ~Transport();  // closes and joins the network thread
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Starts a connection attempt; items of this attempt carry the given id. The handshake packet
    // is written as soon as TCP is up.
    void Connect(std::uint64_t connection, std::string host, std::uint16_t port,
                 std::chrono::milliseconds timeout, std::vector<std::uint8_t> handshakePacket,
                 FrameLimits limits = {});
    // Queues a packet for the current connection. False when the writer queue is full.
    bool Write(std::vector<std::uint8_t> packet);
    // Closes the current connection without reporting it (the caller reports the manual close).
    void Close();

    // Sends the given ping every interval and reports the average round trip of the last
    // `samples` pongs.
    void StartLagMonitor(std::chrono::milliseconds interval, size_t samples,
                         std::vector<std::uint8_t> pingPacket);
    void StopLagMonitor();

    size_t Drain(std::vector<TransportItem>& out) { return queue_->DrainInto(out); }
    size_t Pending() const { return queue_->Size(); }

    struct State;

private:
    std::shared_ptr<EventQueue<TransportItem>> queue_;
    std::shared_ptr<State> state_;
};

}  // namespace kolvar::gameserver
