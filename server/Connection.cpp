/*
 * Carries one client's packets over a socket: a read chain feeds bytes to the frame reader and
 * hands decoded objects to the owner, while a write chain sends queued packets one operation at a
 * time. Write either queues a packet or gathers it in a held buffer, which FlushHeld later queues
 * as one piece. The fault settings shape the output by batching, splitting, delaying or cutting
 * it. Both chains end in CloseNow, which reports to the owner. Start needs the object to be owned
 * by a shared_ptr already, since pending handlers keep it alive through one.
 */
#include "server/Connection.h"

#include "platform/base/Log.h"

namespace kolvar::server {

Connection::Connection(asio::ip::tcp::socket socket, SessionId id, IConnectionOwner& owner,
                       const WireFaults& faults, gameserver::FrameLimits limits)
    : socket_(std::move(socket)),
      gapTimer_(socket_.get_executor()),
      id_(id),
      owner_(owner),
      faults_(faults),
      reader_(limits) {
    asio::error_code ec;
    auto endpoint = socket_.remote_endpoint(ec);
    address_ = ec ? std::string("unknown") : endpoint.address().to_string();
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::Start() {
    Read();
}

void Connection::Read() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuffer_), [this, self](const asio::error_code& ec,
                                                                    size_t n) {
        if (closed_) return;
        if (ec) {
            CloseNow(ec == asio::error::eof ? "closed by the peer" : ec.message());
            return;
        }
        // A packet handler may close this connection, so the callback returns false to stop the
        // reader, and closed_ is tested again before the next read.
        const std::string error = reader_.Feed(std::span<const std::uint8_t>(readBuffer_.data(), n),
                                               [this](const gameserver::SFSObjectView& root) {
                                                   owner_.OnPacket(id_, root.ToObject());
                                                   return !closed_;
                                               });
        if (closed_) return;
        if (!error.empty()) {
            CloseNow("malformed input: " + error);
            return;
        }
        Read();
    });
}

void Connection::Write(std::vector<std::uint8_t> packet) {
    if (closed_ || closeAfterWrites_) return;
    // Held bytes count towards the limit as well, so a long cork or an unfinished burst cannot
    // grow past it.
    queuedBytes_ += packet.size();
    if (queuedBytes_ > kMaxQueuedBytes) {
        CloseNow("the peer stopped reading");
        return;
    }
    const bool holdForBurst = faults_.burst > 1;
    if (corked_ > 0 || holdForBurst) {
        held_.insert(held_.end(), packet.begin(), packet.end());
        ++heldPackets_;
        // With a burst of 3, two packets wait and the third sends all three together. While
        // corked, reaching the count sends nothing.
        if (corked_ == 0 && heldPackets_ >= faults_.burst) FlushHeld();
        return;
    }
    queue_.push_back(std::move(packet));
    WriteNext();
}

void Connection::FlushHeld() {
    if (held_.empty()) return;
    queue_.push_back(std::move(held_));
    held_.clear();
    heldPackets_ = 0;
    WriteNext();
}

void Connection::Uncork() {
    // Corks nest, and the last one removed flushes. With a burst above 1 the held packets stay
    // until a later Write finds the count reached, or until CloseAfterWrites.
    if (corked_ > 0 && --corked_ == 0 && faults_.burst <= 1) FlushHeld();
}

void Connection::CloseAfterWrites() {
    if (closed_) return;
    // Flushed regardless of corks and burst count, since Write refuses packets from here on. If a
    // write is running, WriteNext closes once the queue is empty.
    FlushHeld();
    closeAfterWrites_ = true;
    if (!writing_ && queue_.empty()) CloseNow("closed by the server");
}

void Connection::CloseNow(const std::string& why) {
    if (closed_) return;
    // Set before the socket closes and the owner is told, so a repeated call does nothing and
    // handlers still pending return early.
    closed_ = true;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    gapTimer_.cancel();
    owner_.OnClosed(id_, why);
}

void Connection::WriteNext() {
    if (writing_ || closed_) return;
    if (queue_.empty()) {
        if (closeAfterWrites_) CloseNow("closed by the server");
        return;
    }
    const auto& front = queue_.front();
    size_t length = front.size() - frontOffset_;
    if (faults_.splitChunk > 0) length = std::min(length, faults_.splitChunk);
    bool cut = false;
    if (faults_.dropAfterBytes) {
        const size_t allowed =
            *faults_.dropAfterBytes > bytesWritten_ ? *faults_.dropAfterBytes - bytesWritten_ : 0;
        // With a budget of 10, 6 bytes written and 8 left in the packet, 4 more go out and the
        // connection closes. Reaching the budget exactly also cuts; a budget of 0 closes before
        // the first byte.
        if (length >= allowed) {
            length = allowed;
            cut = true;
        }
    }
    if (length == 0 && cut) {
        CloseNow("cut after the byte budget");
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    // The buffer only refers to the front packet, so that packet stays queued until its last byte
    // is written. A 10-byte packet with a splitChunk of 4 leaves as 4, 4 and 2 bytes.
    asio::async_write(
        socket_, asio::buffer(front.data() + frontOffset_, length),
        [this, self, cut](const asio::error_code& ec, size_t n) {
            writing_ = false;
            if (closed_) return;
            if (ec) {
                CloseNow(ec.message());
                return;
            }
            bytesWritten_ += n;
            queuedBytes_ -= std::min(queuedBytes_, n);
            frontOffset_ += n;
            if (cut) {
                CloseNow("cut after the byte budget");
                return;
            }
            if (frontOffset_ >= queue_.front().size()) {
                queue_.pop_front();
                frontOffset_ = 0;
            }
            if (faults_.splitChunk > 0 && faults_.splitGapMs > 0 && !queue_.empty()) {
                // Marked as writing during the pause too, so a Write that arrives meanwhile queues
                // its packet without cutting the gap short.
                writing_ = true;
                gapTimer_.expires_after(std::chrono::milliseconds(faults_.splitGapMs));
                gapTimer_.async_wait([this, self](const asio::error_code& waitError) {
                    writing_ = false;
                    if (!waitError && !closed_) WriteNext();
                });
                return;
            }
            WriteNext();
        });
}

}  // namespace kolvar::server
