/*
 * Runs the connection as a chain of Asio handlers on one thread. The public methods post their
 * work to that thread, where Start resolves the host if needed, ConnectTo opens the socket, and
 * Flush and Read then keep themselves going, with Deliver turning each decoded packet into a queue
 * item. A session finishes through Shut, which is silent, or through End, which also reports it.
 * Only the pending writes, under their mutex, and the event queue are touched from both sides; all
 * other state belongs to the network thread once it runs.
 */
#include "platform/gameserver/Transport.h"

#include <array>
#include <asio.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/gameserver/Request.h"

namespace kolvar::gameserver {

namespace {

// One connection attempt and the connection that may follow. Handlers capture it by shared_ptr, so
// the socket and the buffer outlive a Shut until the last aborted handler has run.
struct Session {
    explicit Session(asio::io_context& io) : socket(io), resolver(io), timer(io) {}

    // Copied into each item of this session, so the receiver can tell items of an older attempt
    // from those of the current one.
    std::uint64_t id = 0;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer timer;
    FrameReader reader;
    // Filled by one read at a time: Read starts the next one only after the bytes of the last one
    // have been fed to the reader.
    std::array<std::uint8_t, 64 * 1024> buffer{};
    bool connected = false;   // TCP is up
    bool handshaken = false;  // the handshake reply arrived
    // Set once, by Shut. Handlers that were already queued at that moment still run, so they test
    // this before doing anything else.
    bool closed = false;
};

}  // namespace

struct Transport::State {
    asio::io_context io;
    // Keeps io.run() from returning while no connection or timer is pending; the destructor
    // releases it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
    std::thread thread;
    std::shared_ptr<EventQueue<TransportItem>> queue;

    // Network thread only.
    std::shared_ptr<Session> session;
    // True while an async_write is in progress. Asio allows only one at a time on a stream,
    // otherwise the bytes of two packets could mix.
    bool writing = false;
    asio::steady_timer lagTimer{io};
    std::chrono::milliseconds lagInterval{0};
    size_t lagSamples = 10;
    std::vector<std::uint8_t> pingPacket;
    // Set while a ping waits for its pong; OnPong ignores a pong when it is empty.
    std::optional<std::chrono::steady_clock::time_point> pingSentAt;
    std::deque<std::int64_t> lagHistory;

    // Shared with the main thread.
    std::mutex writeMutex;
    std::deque<std::vector<std::uint8_t>> writes;

    // The text goes to the program's log first because the item then takes it over by move.
    void Log(std::uint64_t connection, base::LogLevel level, std::string text) {
        base::Log::Write(level, "[gameserver] " + text);
        TransportItem item;
        item.connection = connection;
        item.kind = TransportItem::Kind::Log;
        item.level = level;
        item.text = std::move(text);
        queue->Push(std::move(item));  // a full queue loses log lines, not messages
    }

    // Closes without reporting, and does nothing the second time. Socket errors are ignored
    // because the socket may never have been connected. Cancelling makes the pending handlers
    // finish with an error, and the closed flag turns them into no-ops.
    void Shut(const std::shared_ptr<Session>& s) {
        if (s->closed) return;
        s->closed = true;
        asio::error_code ignored;
        s->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        s->socket.close(ignored);
        s->resolver.cancel();
        s->timer.cancel();
        // Callers may pass `session` itself, so the reset can leave s null: nothing after it may
        // use s. The aborted lag wait does not rearm itself, so pings for a later connection need
        // a new StartLagMonitor call.
        if (session == s) {
            session.reset();
            lagTimer.cancel();
            pingSentAt.reset();
            lagHistory.clear();
        }
    }

    // Ends a session and reports it once: a failed attempt before the handshake reply, a lost
    // connection after it.
    void End(const std::shared_ptr<Session>& s, const std::string& why) {
        if (s->closed) return;
        // Both values are read before Shut, which may leave s null when it refers to `session`.
        const bool wasHandshaken = s->handshaken;
        const std::uint64_t id = s->id;
        Shut(s);
        TransportItem item;
        item.connection = id;
        item.kind =
            wasHandshaken ? TransportItem::Kind::Closed : TransportItem::Kind::ConnectFailed;
        // After the handshake the real cause appears only in the log; the item carries the fixed
        // reason.
        item.text = wasHandshaken ? std::string("unknown") : why;
        // Push can refuse an item when the queue is full, and Deliver ends the session in exactly
        // that state.
        queue->PushAlways(std::move(item));
    }

    void Start(std::uint64_t id, std::string host, std::uint16_t port,
               std::chrono::milliseconds timeout, std::vector<std::uint8_t> handshake,
               FrameLimits limits) {
        // A session that is replaced by a new attempt ends without a Closed or ConnectFailed item.
        if (session) Shut(session);
        {
            // Clearing and adding under one lock makes the handshake the first packet of the new
            // connection and drops what was left for the old one.
            std::lock_guard lock(writeMutex);
            writes.clear();
            writes.push_back(std::move(handshake));
        }
        // A write of the old session may still be pending. Its handler returns before touching
        // this flag, so without the reset here Flush would never send again.
        writing = false;
        auto s = std::make_shared<Session>(io);
        s->id = id;
        s->reader = FrameReader(limits);
        session = s;

        // One timer spans name lookup, TCP connect and handshake reply; Deliver cancels it when
        // the reply arrives.
        s->timer.expires_after(timeout);
        s->timer.async_wait([this, s](const asio::error_code& ec) {
            // A wait that expired just before the cancel still completes without an error, hence
            // the two flags.
            if (ec || s->closed || s->handshaken) return;
            Log(s->id, base::LogLevel::Warning, "connection attempt timed out");
            End(s, "connection timed out");
        });

        asio::error_code ec;
        // A literal IP address parses here and skips the resolver; any other text gives an error
        // and is looked up as a host name.
        auto address = asio::ip::make_address(host, ec);
        if (!ec) {
            std::array<asio::ip::tcp::endpoint, 1> endpoints{
                asio::ip::tcp::endpoint(address, port)};
            ConnectTo(s, endpoints);
            return;
        }
        s->resolver.async_resolve(host, std::to_string(port),
                                  [this, s](const asio::error_code& error,
                                            asio::ip::tcp::resolver::results_type results) {
                                      if (s->closed) return;
                                      if (error) {
                                          End(s, "cannot resolve the host: " + error.message());
                                          return;
                                      }
                                      ConnectTo(s, results);
                                  });
    }

    // A template because the endpoints are either a one-element array or resolver results. With
    // several endpoints, async_connect tries them in turn until one accepts.
    template <typename Endpoints>
    void ConnectTo(const std::shared_ptr<Session>& s, const Endpoints& endpoints) {
        asio::async_connect(s->socket, endpoints,
                            [this, s](const asio::error_code& error, const auto&) {
                                if (s->closed) return;
                                if (error) {
                                    End(s, "cannot connect: " + error.message());
                                    return;
                                }
                                asio::error_code ignored;
                                // Turns off Nagle's algorithm so small packets leave at once. A
                                // failure is ignored since the connection works without it.
                                s->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                                // Must come before Flush, which sends nothing until this is set.
                                // That first Flush sends the handshake.
                                s->connected = true;
                                Flush();
                                Read(s);
                            });
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s](const asio::error_code& error,
                                                                     size_t n) {
            if (s->closed) return;
            if (error) {
                // An orderly close by the peer arrives as eof and is not logged as a socket error.
                if (error != asio::error::eof)
                    Log(s->id, base::LogLevel::Info, "socket closed: " + error.message());
                End(s, "connection closed before the handshake reply");
                return;
            }
            std::string fault;
            try {
                fault = s->reader.Feed(std::span(s->buffer.data(), n),
                                       [this, &s](const SFSObjectView& root) {
                                           Deliver(s, root);
                                           return !s->closed;
                                       });
            } catch (const std::exception&
                         e) {  // out of memory while decoding: drop the connection, not the thread
                fault = e.what();
            }
            // Deliver may have ended the session inside Feed, in which case it is already reported
            // and no further read may start.
            if (s->closed) return;
            if (!fault.empty()) {
                Log(s->id, base::LogLevel::Error, "bad packet, closing: " + fault);
                End(s, "bad packet: " + fault);
                return;
            }
            Read(s);
        });
    }

    // Read from the packet's view: a pong never becomes a tree, a message only its params do.
    void Deliver(const std::shared_ptr<Session>& s, const SFSObjectView& root) {
        const auto controller = root.TryGetByte("c");
        const auto action = root.TryGetShort("a");
        if (!controller || !action) {
            Log(s->id, base::LogLevel::Error, "message without controller or action, closing");
            End(s, "bad message envelope");
            return;
        }
        // Other controllers may use the same action numbers, so the ids are compared only under
        // this one.
        if (*controller == kSystemController) {
            if (*action == Action::kHandshake) {
                // From here on End reports Closed instead of ConnectFailed. The reply itself goes
                // on to the queue like any other message.
                s->handshaken = true;
                s->timer.cancel();
            } else if (*action == Action::kPingPong) {
                OnPong(s);
                return;
            }
        }
        TransportItem item;
        item.connection = s->id;
        item.kind = TransportItem::Kind::Message;
        item.envelope = std::move(*Envelope::FromView(root));
        // Log and lag items may be dropped when the queue is full, but a message may not: the
        // session ends instead.
        if (!queue->Push(std::move(item))) {
            // Written straight to the log, since Log would also try to push an item into the full
            // queue.
            base::Log::Error("[gameserver] event queue full (", queue->Capacity(),
                             " messages), closing");
            End(s, "event queue overflow");
        }
    }

    void OnPong(const std::shared_ptr<Session>& s) {
        if (!pingSentAt) {
            Log(s->id, base::LogLevel::Debug, "pong without a ping, ignored");
            return;
        }
        const auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - *pingSentAt);
        pingSentAt.reset();
        // Averages the newest lagSamples round trips with integer division. With 3 samples, a
        // history of 40, 50, 60 and a new 90 becomes 50, 60, 90, and 200 / 3 reports 66 ms.
        lagHistory.push_back(rtt.count());
        while (lagHistory.size() > lagSamples) lagHistory.pop_front();
        std::int64_t sum = 0;
        for (auto v : lagHistory) sum += v;
        TransportItem item;
        item.connection = s->id;
        item.kind = TransportItem::Kind::Lag;
        item.lagMs = static_cast<std::int32_t>(sum / static_cast<std::int64_t>(lagHistory.size()));
        queue->Push(std::move(item));
    }

    // Sends one packet; the completion handler calls Flush again, so the queue empties in order. A
    // call during a write returns at once, because that handler will pick up the new packet.
    void Flush() {
        auto s = session;
        if (!s || !s->connected || s->closed || writing) return;
        std::vector<std::uint8_t> packet;
        {
            // Held only to take the packet out, so a caller of Write never waits for the network.
            std::lock_guard lock(writeMutex);
            if (writes.empty()) return;
            packet = std::move(writes.front());
            writes.pop_front();
        }
        writing = true;
        // async_write does not copy the bytes, so the handler's capture keeps them alive until the
        // write is done.
        auto buffer = std::make_shared<std::vector<std::uint8_t>>(std::move(packet));
        asio::async_write(s->socket, asio::buffer(*buffer),
                          [this, s, buffer](const asio::error_code& error, size_t) {
                              // A late completion of an older session must not clear the flag that
                              // now belongs to the new one.
                              if (s != session) return;
                              writing = false;
                              if (s->closed) return;
                              if (error) {
                                  Log(s->id, base::LogLevel::Info,
                                      "write failed: " + error.message());
                                  End(s, "write failed: " + error.message());
                                  return;
                              }
                              Flush();
                          });
    }

    // Arms a single wait whose handler rearms it, which makes the ping loop. Before the handshake
    // reply a tick sends nothing but still rearms.
    void ScheduleLag() {
        if (lagInterval.count() <= 0) return;
        lagTimer.expires_after(lagInterval);
        lagTimer.async_wait([this](const asio::error_code& error) {
            if (error || lagInterval.count() <= 0) return;
            auto s = session;
            if (s && s->handshaken && !s->closed) {
                {
                    std::lock_guard lock(writeMutex);
                    // A copy, because the same packet serves every tick. It does not count against
                    // the limit that Write applies.
                    writes.push_back(pingPacket);
                }
                // Taken when the ping is queued, so the measured time includes any wait behind
                // earlier packets.
                pingSentAt = std::chrono::steady_clock::now();
                Flush();
            }
            ScheduleLag();
        });
    }
};

Transport::Transport()
    : queue_(std::make_shared<EventQueue<TransportItem>>(kQueueCapacity)),
      state_(std::make_shared<State>()) {
    // The queue and the work guard must be in place before the thread starts: handlers push into
    // the queue, and without the guard run() could return at once.
    state_->queue = queue_;
    state_->guard.emplace(state_->io.get_executor());
    State* state = state_.get();
    state_->thread = std::thread([state] {
        // An exception from a handler leaves run(), which may simply be called again. A normal
        // return means the guard is gone and no work is left.
        for (;;) {
            try {
                state->io.run();
                return;
            } catch (const std::exception& e) {
                base::Log::Error("[gameserver] network thread handler failed: ", e.what());
            }
        }
    });
}

Transport::~Transport() {
    State* state = state_.get();
    // The session and timer are shut on their own thread. Releasing the guard then lets run()
    // return after the aborted handlers, and the join keeps the raw state pointer valid until that
    // point.
    asio::post(state->io, [state] {
        if (state->session) state->Shut(state->session);
        state->lagInterval = std::chrono::milliseconds(0);
        state->lagTimer.cancel();
        state->guard.reset();
    });
    if (state->thread.joinable()) state->thread.join();
}

void Transport::Connect(std::uint64_t connection, std::string host, std::uint16_t port,
                        std::chrono::milliseconds timeout,
                        std::vector<std::uint8_t> handshakePacket, FrameLimits limits) {
    State* state = state_.get();
    // The lambda is mutable so that the captured host and packet can be moved on instead of
    // copied.
    asio::post(state->io, [state, connection, host = std::move(host), port, timeout,
                           handshake = std::move(handshakePacket), limits]() mutable {
        state->Start(connection, std::move(host), port, timeout, std::move(handshake), limits);
    });
}

// True means queued, not sent. When 1000 packets are already waiting, the new one is refused and
// the queue stays as it was.
bool Transport::Write(std::vector<std::uint8_t> packet) {
    State* state = state_.get();
    {
        std::lock_guard lock(state->writeMutex);
        if (state->writes.size() >= kWriteQueueCapacity) return false;
        state->writes.push_back(std::move(packet));
    }
    asio::post(state->io, [state] { state->Flush(); });
    return true;
}

void Transport::Close() {
    State* state = state_.get();
    {
        // Unsent packets are dropped right away on the caller's thread, while the socket closes
        // later on the network thread.
        std::lock_guard lock(state->writeMutex);
        state->writes.clear();
    }
    asio::post(state->io, [state] {
        if (state->session) state->Shut(state->session);
    });
}

void Transport::StartLagMonitor(std::chrono::milliseconds interval, size_t samples,
                                std::vector<std::uint8_t> pingPacket) {
    State* state = state_.get();
    asio::post(state->io, [state, interval, samples, ping = std::move(pingPacket)]() mutable {
        state->lagInterval = interval;
        // At least one sample must stay in the history, because OnPong divides by its size.
        state->lagSamples = samples == 0 ? 1 : samples;
        state->pingPacket = std::move(ping);
        state->lagHistory.clear();
        // Ends a wait that is still pending, so that two ping loops do not run side by side.
        state->lagTimer.cancel();
        state->ScheduleLag();
    });
}

void Transport::StopLagMonitor() {
    State* state = state_.get();
    asio::post(state->io, [state] {
        // Cancel cannot stop a handler that is already queued; the zero interval makes that
        // handler return without rearming.
        state->lagInterval = std::chrono::milliseconds(0);
        state->lagTimer.cancel();
        state->pingSentAt.reset();
    });
}

}  // namespace kolvar::gameserver
