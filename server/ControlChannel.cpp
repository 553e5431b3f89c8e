/*
 * Serves the line-based control port on the server's event loop. Accept makes a client for a new
 * socket and starts its token timer; ReadLine cuts the stream into lines and passes them one at a
 * time to Handle, which checks the token on the first line and then runs requests through the
 * server. An ordinary request is answered at once, while a wait whose condition does not hold yet
 * goes into a list that its timer and CheckWaits both serve. The lists and flags carry no lock, so
 * this code must run on the loop's thread while the loop runs.
 */
#include "server/ControlChannel.h"

#include <sodium.h>

#include <deque>

#include "platform/base/Log.h"
#include "server/AcceptErrors.h"
#include "server/GameServer.h"

namespace kolvar::server {

using base::Log;

// The read and write handlers hold a shared_ptr to the client, so it outlives its removal from
// clients_ until they have run; they then find closed set and stop.
struct ControlChannel::Client : std::enable_shared_from_this<Client> {
    explicit Client(asio::ip::tcp::socket s)
        : socket(std::move(s)), tokenTimer(socket.get_executor()) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer tokenTimer;
    bool trusted = false;  // the first line carried the token
    asio::streambuf input{kMaxLineBytes};
    std::deque<std::string> output;
    bool writing = false;
    bool closed = false;

    void Write(const Json& answer) {
        if (closed) return;
        // Text that is not valid UTF-8 would make dump throw; here the bad bytes are replaced, so
        // the answer still goes out.
        output.push_back(answer.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
        Flush();
    }
    // async_write reads the front string's memory until it completes, so that string stays in the
    // queue until the handler pops it, and writing keeps a second write from mixing in its bytes.
    // Answers added meanwhile go to the back, which does not move the strings already in a deque.
    void Flush() {
        if (writing || output.empty() || closed) return;
        writing = true;
        auto self = shared_from_this();
        asio::async_write(socket, asio::buffer(output.front()),
                          [self](const asio::error_code& ec, size_t) {
                              self->writing = false;
                              self->output.pop_front();
                              if (ec) {
                                  self->Close();
                                  return;
                              }
                              self->Flush();
                          });
    }
    // Closing the socket ends a pending read or write with an error. Answers still queued are
    // dropped, as Flush does nothing once closed is set.
    void Close() {
        if (closed) return;
        closed = true;
        asio::error_code ignored;
        tokenTimer.cancel();
        socket.close(ignored);
    }
};

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it; brackets
// inside strings do not count. Stops counting once past limit.
size_t NestingDepth(std::string_view text, size_t limit) {
    // For {"a":["[["]} the result is 2, as the brackets in the string are skipped. A backslash
    // skips the character after it, so an escaped quote does not end a string. A closing bracket
    // at depth 0 is passed over, since subtracting there would wrap round to a huge value.
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Only a plain value is echoed back as the answer's id.
Json AnswerId(const Json& request) {
    const auto id = request.find("id");
    if (id == request.end() || id->is_structured()) return Json();
    return *id;
}

}  // namespace

std::string ControlChannel::ParseLine(std::string_view line, Json& request) {
    request = Json();
    if (NestingDepth(line, kMaxDepth) > kMaxDepth)
        return "nested deeper than " + std::to_string(kMaxDepth);
    // The false argument turns a syntax error into a discarded value instead of an exception.
    // request is assigned after both tests, so a refused line leaves it null.
    Json parsed = Json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return "not a JSON object";
    request = std::move(parsed);
    return {};
}

ControlChannel::ControlChannel(asio::io_context& io, GameServer& server, std::string token)
    : io_(io), server_(server), token_(std::move(token)), acceptor_(io), acceptRetry_(io) {}

ControlChannel::~ControlChannel() {
    Close();
}

std::string ControlChannel::Open(const std::string& address, std::uint16_t port) {
    asio::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return "bad bind address " + address;
    asio::ip::tcp::endpoint endpoint(ip, port);
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the one before it succeeded, so ec still holds the first failure when
    // the message is built.
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return "cannot open the control port " + std::to_string(port) + ": " + ec.message();
    // Asked for port 0, the system picks a free port, so the real number is read back.
    port_ = acceptor_.local_endpoint().port();
    Accept();
    return {};
}

// May run more than once, as both GameServer::Stop and the destructor call it.
void ControlChannel::Close() {
    asio::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    for (auto& client : clients_) client->Close();
    clients_.clear();
    for (auto& wait : waits_)
        if (wait->timer) wait->timer->cancel();
    waits_.clear();
}

void ControlChannel::Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec) {
            const auto pause = AfterAcceptError(acceptor_, ec);
            if (!pause) return;  // closed
            acceptRetry_.expires_after(*pause);
            acceptRetry_.async_wait([this](const asio::error_code& waitError) {
                if (!waitError && acceptor_.is_open()) Accept();
            });
            return;
        }
        auto client = std::make_shared<Client>(std::move(socket));
        clients_.push_back(client);
        // A connection that never shows the token does not hold its socket for long.
        client->tokenTimer.expires_after(kTokenWait);
        // The timer is a member of the client, so a shared pointer in its handler would make the
        // client keep itself alive until the timer ends. The trusted test covers a token that
        // arrives after the timer ran out but before this handler runs.
        client->tokenTimer.async_wait(
            [this, weak = std::weak_ptr<Client>(client)](const asio::error_code& waitError) {
                auto c = weak.lock();
                if (waitError || !c || c->trusted || c->closed) return;
                Log::Warning("control: a connection sent no token in time, closed");
                c->Close();
                clients_.remove(c);
            });
        ReadLine(client);
        Accept();
    });
}

void ControlChannel::ReadLine(const std::shared_ptr<Client>& client) {
    if (client->closed) return;
    asio::async_read_until(client->socket, client->input, '\n',
                           [this, client](const asio::error_code& error, size_t n) {
                               if (client->closed) return;
                               if (error) {
                                   // A line longer than the cap or a closed peer ends this client
                                   // only.
                                   client->Close();
                                   clients_.remove(client);
                                   return;
                               }
                               // n counts up to and including the newline, but the buffer may
                               // already hold more. With "a\nbc" received, n is 2: the line is
                               // "a", and "bc" stays for the next read.
                               std::string line(asio::buffers_begin(client->input.data()),
                                                asio::buffers_begin(client->input.data()) + n);
                               client->input.consume(n);
                               while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                                   line.pop_back();
                               // Blank lines are skipped once the client is trusted. Before that a
                               // blank line counts as the first line and so closes the connection.
                               if (!line.empty() || !client->trusted) Handle(client, line);
                               if (client->closed) {
                                   clients_.remove(client);
                                   return;
                               }
                               // The next read starts after Handle returns, so one client's
                               // requests run in order. A pending wait does not hold this up:
                               // later answers can overtake it, and the id tells them apart.
                               ReadLine(client);
                           });
}

bool ControlChannel::TokenMatches(const Json& request) const {
    const auto token = request.find("token");
    if (token == request.end() || !token->is_string()) return false;
    const auto& given = token->get_ref<const std::string&>();
    // The sizes are compared first because sodium_memcmp reads token_.size() bytes from both
    // sides. Its running time does not show where the two differ.
    return given.size() == token_.size() &&
           sodium_memcmp(given.data(), token_.data(), token_.size()) == 0;
}

void ControlChannel::Handle(const std::shared_ptr<Client>& client, const std::string& line) {
    if (server_.Stopping()) return;
    Json request;
    const std::string parseError = ParseLine(line, request);
    if (!client->trusted) {
        // The first line decides: only the parent that read the ready line knows the token. An
        // HTTP request line, or any line without it, ends the connection unanswered.
        if (!parseError.empty() || !TokenMatches(request)) {
            Log::Warning("control: a connection's first line carried no valid token, closed");
            client->Close();
            return;
        }
        client->trusted = true;
        client->tokenTimer.cancel();
        // A first line with only the token is the greeting; with an "op" it is also a request.
        if (!request.contains("op")) return;
    }
    if (!parseError.empty()) {
        client->Write(Json{{"id", nullptr}, {"ok", false}, {"error", parseError}});
        return;
    }
    const Json id = AnswerId(request);
    // A non-text "op" is an unknown operation, answered by Execute, never an exception here.
    const auto op = request.find("op");
    // Waits are kept away from Execute, which would block in WaitUntil. Blocking here would stop
    // the loop that has to bring about the awaited change.
    const bool waits =
        op != request.end() && op->is_string() && op->get<std::string>() == "wait_until";
    if (!waits) {
        Json answer = server_.Execute(request);
        Json out{{"id", id}};
        for (auto it = answer.begin(); it != answer.end(); ++it)
            out[it.key()] = std::move(it.value());
        client->Write(out);
        return;
    }
    std::string error;
    bool holds = false;
    // timeout_ms is read here just to test its type: a wrong one throws inside this try, so the
    // same read further down, outside it, does not.
    try {
        holds = server_.ConditionHolds(request, error);
        (void)request.value("timeout_ms", std::int64_t{0});
    } catch (const std::exception& e) {
        error = std::string("bad arguments: ") + e.what();
    }
    if (holds || !error.empty()) {
        client->Write(error.empty() ? Json{{"id", id}, {"ok", true}}
                                    : Json{{"id", id}, {"ok", false}, {"error", error}});
        return;
    }
    auto wait = std::make_shared<Wait>();
    // Held weakly, so a client that leaves is not kept in memory by its wait; the answer is then
    // dropped.
    wait->client = client;
    wait->request = std::move(request);
    wait->timer = std::make_unique<asio::steady_timer>(io_);
    wait->timer->expires_after(std::chrono::milliseconds(
        std::max<std::int64_t>(0, wait->request.value("timeout_ms", 5000))));
    std::weak_ptr<Wait> weakWait = wait;
    wait->timer->async_wait([this, weakWait, id](const asio::error_code& ec) {
        auto w = weakWait.lock();
        // Cancelling a timer cannot recall a handler that is already queued. The done flag settles
        // whether this handler or CheckWaits answers, so the client gets one answer.
        if (ec || !w || w->done) return;
        w->done = true;
        if (auto c = w->client.lock())
            c->Write(Json{{"id", id}, {"ok", false}, {"error", "timed out"}});
        waits_.remove(w);
    });
    waits_.push_back(wait);
}

void ControlChannel::CheckWaits() {
    if (waits_.empty() || checkPosted_) return;
    // Checked after the current work finishes, never in the middle of a zone operation.
    checkPosted_ = true;
    asio::post(io_, [this] {
        // checkPosted_ folds several changes into one pass. It is cleared before the walk, so a
        // change made during the pass queues another one.
        checkPosted_ = false;
        for (auto it = waits_.begin(); it != waits_.end();) {
            auto w = *it;
            std::string error;
            bool holds = false;
            try {
                holds = !w->done && server_.ConditionHolds(w->request, error);
            } catch (const std::exception&) {
                holds = false;  // checked when the wait was made; cannot happen later
            }
            if (holds) {
                w->done = true;
                w->timer->cancel();
                if (auto c = w->client.lock())
                    c->Write(Json{{"id", AnswerId(w->request)}, {"ok", true}});
                it = waits_.erase(it);
            } else {
                ++it;
            }
        }
    });
}

}  // namespace kolvar::server
