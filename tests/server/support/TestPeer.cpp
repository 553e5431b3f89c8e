/*
 * A blocking test client for the server's packet protocol over loopback TCP. Incoming bytes all
 * pass through ReadSome, which decodes them and queues complete packets in pending_; Next takes
 * from the front of that queue. NextSystem and NextExtension drop whatever doesn't match while
 * they wait, so replies must be awaited in the order they arrive. Connect comes first, then the
 * handshake, login and entering a salon.
 */
#include "TestPeer.h"

namespace kolvar::server::testing {

using gameserver::SFSObject;

bool TestPeer::Connect(std::uint16_t port) {
    asio::error_code ec;
    socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

// An envelope that can't be encoded is not sent, and the caller notices only by the missing reply.
void TestPeer::Send(const Envelope& envelope) {
    auto packet = gameserver::PacketEncoder::Encode(envelope);
    if (packet) SendRaw(packet.value);
}

// Bypasses the encoder, so a test can send partial or malformed packets. Write errors are ignored;
// a lost connection shows up when reading.
void TestPeer::SendRaw(const std::vector<std::uint8_t>& bytes) {
    asio::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
}

// Makes one read attempt. True means that bytes arrived, not that a packet is complete; false
// means timeout or a closed connection, and closed_ tells which.
bool TestPeer::ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (closed_) return false;
    bool done = false;
    asio::error_code error;
    size_t got = 0;
    socket_.async_read_some(asio::buffer(buffer_), [&](const asio::error_code& ec, size_t n) {
        done = true;
        error = ec;
        got = n;
    });
    // An io_context that has run out of work stays stopped, and without a restart run_for would
    // return at once.
    io_.restart();
    const auto now = std::chrono::steady_clock::now();
    io_.run_for(deadline > now
                    ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                    : std::chrono::milliseconds(0));
    if (!done) {
        asio::error_code ignored;
        socket_.cancel(ignored);
        io_.restart();
        // The handler writes to locals of this call, so it must have run before the function
        // returns. A read that finished before the cancel falls through, and its bytes are kept.
        io_.run();
        if (error == asio::error::operation_aborted) return false;
    }
    if (error) {
        closed_ = true;
        return false;
    }
    bytesReceived_ += got;
    std::vector<gameserver::SFSObjectPtr> packets;
    // A read may end inside a packet or hold several, so anything from zero packets upwards can
    // come out.
    reader_.Feed(std::span<const std::uint8_t>(buffer_.data(), got), packets);
    lastReadPackets_ = packets.size();
    for (auto& p : packets) pending_.push_back(std::move(p));
    return true;
}

// Returns 0 for a timeout, a closed connection or a mere fragment; the packets stay queued for
// Next.
size_t TestPeer::ReadOnce(std::chrono::milliseconds wait) {
    const size_t before = pending_.size();
    ReadSome(std::chrono::steady_clock::now() + wait);
    return pending_.size() - before;
}

// Queued packets are handed out before any reading, even after the connection has closed.
std::optional<TestPeer::Envelope> TestPeer::Next(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (pending_.empty()) {
        if (!ReadSome(deadline)) {
            if (pending_.empty()) return std::nullopt;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline && pending_.empty()) return std::nullopt;
    }
    auto root = pending_.front();
    pending_.pop_front();
    return Envelope::FromObject(root);
}

gameserver::SFSObjectPtr TestPeer::NextSystem(std::int16_t action, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return nullptr;
        // Passes on only the time left, so unrelated packets can't stretch the wait: with 1000 ms
        // and one arriving after 300, 700 remain.
        auto e = Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        if (!e) return nullptr;
        if (e->controller == 0 && e->action == action) return e->params;
    }
}

gameserver::SFSObjectPtr TestPeer::NextExtension(const std::string& cmd,
                                                 std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return nullptr;
        auto e = Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        if (!e) return nullptr;
        if (e->controller == 1 && e->params->GetUtfString("c") == cmd)
            return e->params->GetSFSObject("p");
    }
}

// A close is noticed only by reading; packets that arrive meanwhile stay queued.
bool TestPeer::WaitClosed(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) ReadSome(deadline);
    return closed_;
}

std::string TestPeer::Handshake() {
    Envelope e;
    e.action = 0;
    e.params = SFSObject::NewInstance();
    e.params->PutUtfString("api", "1.8.6");
    e.params->PutUtfString("cl", "C++:peer");
    Send(e);
    auto reply = NextSystem(0);
    // Without a reply the token becomes empty, which LoginNewGuest treats as failure.
    token_ = reply ? reply->GetUtfString("tk") : std::string();
    return token_;
}

gameserver::SFSObjectPtr TestPeer::LoginNewGuest(const std::string& zone) {
    if (Handshake().empty()) return nullptr;
    Send(GuestLogin("asd", zone));
    return NextSystem(gameserver::Action::kLogin);
}

bool TestPeer::EnterSalon(const std::string& group) {
    auto subscribe = SFSObject::NewInstance();
    subscribe->PutUtfString("g", group);
    Send(System(gameserver::Action::kSubscribeRoomGroup, subscribe));
    // The join is sent only once the subscription is answered. The group's name also serves as the
    // name of the room to join.
    if (!NextSystem(gameserver::Action::kSubscribeRoomGroup)) return false;
    auto join = SFSObject::NewInstance();
    join->PutUtfString("n", group);
    Send(System(gameserver::Action::kJoinRoom, join));
    return NextSystem(gameserver::Action::kJoinRoom) != nullptr;
}

}  // namespace kolvar::server::testing
