/*
 * Ties the game port, the zone, the clock, the HTTP server and the control port to one event loop
 * on its own thread. A packet comes from its connection to OnPacket, passes the envelope and
 * pre-login checks and goes to the zone; answers return through Send, which encodes them under the
 * wire faults in force. Control requests enter through Execute, which validates them and hands
 * them to ExecuteOnLoop. NotifyChange follows timers, control operations and closed sockets,
 * waking blocked WaitUntil callers and the control port's own waits. Maps and flags are shared
 * without locks on the loop; the change counter has a mutex because other threads wait on it.
 */
#include "server/GameServer.h"

#include <sodium.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "platform/base/Log.h"
#include "server/AcceptErrors.h"
#include "server/ControlChannel.h"

namespace kolvar::server {

using base::Log;
using gameserver::Envelope;
using gameserver::SFSObject;

namespace {
// How much state a crash can lose: the file is written at this interval and once more in Stop.
constexpr auto kSaveInterval = std::chrono::minutes(5);
// Control times are bounded well inside the clock's 64-bit milliseconds, so no sum of them can
// overflow: one step of the manual clock at most 100 years, dates in years 1970-9999, a request
// delay at most a day.
constexpr std::int64_t kMaxClockStepMs = 100LL * 366 * 24 * 3600 * 1000;
constexpr std::int64_t kMaxUnixSeconds = 253402300799;  // 9999-12-31T23:59:59Z
constexpr std::int64_t kMaxDelayMs = 24LL * 3600 * 1000;

// The extra fields are copied after "ok" is set, so a field of that name in extra would replace
// the true.
Json Ok(Json extra = Json::object()) {
    Json out{{"ok", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
    return out;
}
Json Fail(const std::string& error) {
    return Json{{"ok", false}, {"error", error}};
}

// From the operating system whatever the seed: a seeded run must not make the token guessable.
std::string NewControlToken() {
    if (sodium_init() < 0) return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits per byte plus the closing zero that sodium_bin2hex writes: 16 bytes give 32
    // digits in 33 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}
}  // namespace

GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)),
      controlToken_(NewControlToken()),
      acceptRetry_(io_),
      clockTimer_(io_),
      saveTimer_(io_),
      preLoginSweep_(io_) {
    // The seed and the manual clock are set before the zone is built, so whatever the zone draws
    // or schedules while being built already follows them.
    if (options_.seed) random_.Seed(*options_.seed);
    if (options_.manualClock) clock_.SetManual();
    journal_.SetEnabled(options_.journal);
    zone_ = std::make_unique<Zone>(clock_, random_, journal_, static_cast<IOutbound&>(*this));
    clock_.SetOnScheduleChanged([this] { ArmTimer(); });
    zone_->SetOnChange([this] { NotifyChange(); });
    // The budgets follow the sign-in: the full limits once signed in, the small ones again after
    // a logout (the socket stays open).
    zone_->Extensions().OnLogin([this](Zone&, User& user) {
        if (user.session != 0) SignedIn(user.session);
    });
    zone_->Extensions().OnLogout([this](Zone&, User& user) {
        if (user.session != 0) SignedOut(user.session);
    });
    control_ = std::make_unique<ControlChannel>(io_, *this, controlToken_);
}

// Stop ends the loop thread first. The callbacks capture this, so they are cleared before the
// members are destroyed; otherwise the clock or the zone could call into a server that is half
// gone.
GameServer::~GameServer() {
    Stop();
    clock_.SetOnScheduleChanged(nullptr);
    zone_->SetOnChange(nullptr);
}

std::string GameServer::ReadyLine() const {
    return "ready game=" + std::to_string(GamePort()) + " http=" + std::to_string(HttpPort()) +
           " control=" + std::to_string(ControlPort()) + " token=" + controlToken_;
}

// Returns an error text, or an empty string once the loop thread runs. The order matters: loading
// a scenario resets all state, so it comes before the saved accounts and sections are put in. The
// ports open after that, and the loop starts last, so no client is served by a half-filled zone.
std::string GameServer::Start() {
    if (running_) return "already running";
    Log::SetMinimumLevel(options_.logLevel);
    if (!options_.scenarioFile.empty()) {
        auto text = ReadWholeFile(options_.scenarioFile);
        if (!text) return "cannot read the scenario " + options_.scenarioFile;
        Json scenario = Json::parse(*text, nullptr, false);
        if (scenario.is_discarded() || !scenario.is_object())
            return "the scenario " + options_.scenarioFile + " is not a JSON object";
        scenario_ = scenario;
        if (auto error = zone_->LoadScenario(scenario_); !error.empty())
            return "scenario: " + error;
    }
    if (!options_.receiptKeyFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(options_.receiptKeyFile, ec)) {
            // Like a real deployment without a key: every platform purchase is refused.
            Log::Warning("server: no receipt key at ", options_.receiptKeyFile,
                         "; platform purchases are refused");
        } else {
            // A missing key file is just a warning, but a file that is there and yields no key
            // stops the start.
            std::string error;
            receiptKey_ = ReadReceiptKey(options_.receiptKeyFile, error);
            if (!receiptKey_) return error;
        }
    }
    if (!options_.stateFile.empty()) {
        store_ = std::make_unique<StateStore>(options_.stateFile);
        if (auto error = store_->OpenKey(); !error.empty()) return error;
        std::map<std::string, Account> saved;
        Json sections = Json::object();
        if (auto error = store_->Load(saved, &sections); !error.empty()) return error;
        for (auto& [name, account] : saved) zone_->Accounts().Put(std::move(account));
        zone_->Extensions().SetSavedSections(sections);
        PruneGuests();
    }
    KeepDescriptorReserve();
    if (auto error = OpenGamePort(); !error.empty()) return error;
    if (options_.controlEnabled) {
        if (auto error = control_->Open(options_.bindAddress, options_.controlPort); !error.empty())
            return error;
        controlPort_ = control_->Port();
    }
    if (options_.httpEnabled) {
        if (auto error = http_.Start(options_.bindAddress, options_.httpPort, options_.staticDir);
            !error.empty())
            return error;
        http_.SetGamePort(gamePort_);
        http_.SetZone(zone_->Settings().zoneName);
        http_.SetObserver([this](const std::string& method, const std::string& path, int status) {
            const std::string note = "http " + method + " " + path + " " + std::to_string(status);
            // The note is posted so that the loop thread writes the journal, whichever thread the
            // observer is called on.
            asio::post(io_, [this, note] {
                journal_.Note(clock_.NowMs(), 0, note);
                NotifyChange();
            });
        });
        // Built from the port the HTTP server reports, not the one asked for, so it also fits when
        // the system picked the port.
        zone_->Settings().pictureBase =
            "http://127.0.0.1:" + std::to_string(http_.Port()) + "/pictures/";
    }
    if (options_.explicitBind)
        Log::Warning("server: listening on ", options_.bindAddress,
                     ": sign-in passwords and tokens cross the game socket unencrypted");
    ArmTimer();
    ScheduleSave();
    // Without this guard io_.run() would return as soon as no handler is pending, for instance
    // with the control port off and the game port closed by refuse_connection, and the server
    // would go silent.
    work_.emplace(asio::make_work_guard(io_));
    running_ = true;
    loopThread_ = std::thread([this] { io_.run(); });
    Log::Info("server: ", ReadyLine());
    return {};
}

void GameServer::Stop() {
    if (!running_) return;
    // Whatever waits in the loop's queue ahead of the stop is skipped, not done: a backlog of
    // requests must not hold up the end.
    stopping_ = true;
    // Stopping runs in a fixed order: HTTP first, then on the loop the final save, the ports, the
    // sockets and the timers. The save comes before the sockets close, so it records the state
    // with the users still signed in.
    http_.Stop();
    Run([this](Zone&) {
        if (store_) {
            if (auto error = SaveState(); !error.empty()) Log::Error("server: ", error);
        }
        CloseGamePort();
        control_->Close();
        // The copy keeps the connections alive through their own closing and leaves the loop
        // independent of changes to the map.
        auto connections = connections_;
        for (auto& [id, connection] : connections) connection->CloseNow("server stopping");
        clockTimer_.cancel();
        saveTimer_.cancel();
        return 0;
    });
    running_ = false;
    stopping_ = false;
    work_.reset();
    io_.stop();
    if (loopThread_.joinable()) loopThread_.join();
    // A stopped context runs nothing until it is restarted. The polling then runs, on this thread,
    // what the loop left behind, such as the removals posted by OnClosed, until a pass finds
    // nothing ready or 100 passes are done.
    io_.restart();
    for (int i = 0; i < 100 && io_.poll() > 0; ++i) {
    }
}

void GameServer::PruneGuests() {
    const std::int64_t now = clock_.UnixSeconds();
    // The cast makes the product 64-bit; in int it would overflow from 24,856 days on. With 30
    // days kept and now at 1,700,000,000, the cut-off is 1,697,408,000.
    const std::int64_t cutOff = now - std::int64_t{options_.guestRetentionDays} * 24 * 3600;
    const size_t removed = zone_->Accounts().PruneGuests(
        now, cutOff, options_.maxGuests,
        [this](const Account& a) { return zone_->FindUserByName(a.userName) != nullptr; });
    // The callback given to PruneGuests above is true for an account whose user is online at this
    // moment.
    if (removed > 0) Log::Info("server: removed ", removed, " guest accounts not seen lately");
}

// An empty result means success, also when there is no state file to write. Guests are pruned
// first, so the file does not carry accounts that are due to go.
std::string GameServer::SaveState() {
    if (!store_) return {};
    PruneGuests();
    return store_->Save(zone_->Accounts().All(), zone_->Extensions().SaveSections());
}

void GameServer::ScheduleSave() {
    if (!store_) return;
    saveTimer_.expires_after(kSaveInterval);
    saveTimer_.async_wait([this](const asio::error_code& ec) {
        if (ec) return;
        if (auto error = SaveState(); !error.empty()) Log::Error("server: ", error);
        // The next save is planned even after a failed one, so a passing disk error costs one
        // interval. Stop cancels the timer, and the error code then ends the chain.
        ScheduleSave();
    });
}

// One timer serves the whole schedule: it is set for the earliest due time and set again whenever
// the schedule changes or due work has run. With the clock at 4,200 and work due at 5,000 it waits
// 800 ms; work due at 4,000 is late and gives 0. A manual clock gets no timer, since real time
// must not move it.
void GameServer::ArmTimer() {
    clockTimer_.cancel();
    if (clock_.Manual()) return;
    auto due = clock_.NextDue();
    if (!due) return;
    const auto wait = std::chrono::milliseconds(std::max<std::int64_t>(0, *due - clock_.NowMs()));
    clockTimer_.expires_after(wait);
    clockTimer_.async_wait([this](const asio::error_code& ec) {
        // Cancelling or re-arming the timer ends the earlier wait with an error, so a replaced
        // wait does not run the work.
        if (ec) return;
        clock_.RunDue();
        ArmTimer();
        NotifyChange();
    });
}

// The counter is raised under the mutex that WaitUntil holds while it tests it, so a waiter cannot
// miss a change between its test and going to sleep.
void GameServer::NotifyChange() {
    {
        std::lock_guard lock(changeMutex_);
        ++changeCount_;
    }
    changed_.notify_all();
    // The zone's change callback is set before the constructor creates control_, hence the null
    // test.
    if (control_) control_->CheckWaits();
}

// ---------------------------------------------------------------------------------------------
// Game port

std::string GameServer::OpenGamePort() {
    asio::error_code ec;
    auto ip = asio::ip::make_address(options_.bindAddress, ec);
    if (ec) return "bad bind address " + options_.bindAddress;
    // A port that was bound once is used again. If the options ask for 0 and the system first gave
    // 50123, reopening after refuse_connection asks for 50123, so clients find the server where it
    // was.
    const std::uint16_t port = gamePort_ ? gamePort_.load() : options_.gamePort;
    asio::ip::tcp::endpoint endpoint(ip, port);
    // The acceptor is built aside and takes the member's place once it listens, so a failure
    // leaves gameAcceptor_ as it was.
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(io_);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return "cannot open the game port " + std::to_string(port) + ": " + ec.message();
    gamePort_ = acceptor->local_endpoint().port();
    gameAcceptor_ = std::move(acceptor);
    refusingConnections_ = false;
    Accept();
    return {};
}

// Stops new connections and leaves the open ones alone. gamePort_ keeps its number for a later
// OpenGamePort.
void GameServer::CloseGamePort() {
    if (!gameAcceptor_) return;
    asio::error_code ignored;
    gameAcceptor_->close(ignored);
    gameAcceptor_.reset();
    acceptRetry_.cancel();
}

void GameServer::Accept() {
    if (!gameAcceptor_) return;
    // A handler can still run after its acceptor was closed or replaced, so the pointer is
    // compared with the current one before anything uses it.
    gameAcceptor_->async_accept([this, acceptor = gameAcceptor_.get()](
                                    const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (acceptor != gameAcceptor_.get() || stopping_) return;  // closed or replaced
        if (ec) {
            const auto pause = AfterAcceptError(*acceptor, ec);
            if (!pause) return;  // closed
            acceptRetry_.expires_after(*pause);
            acceptRetry_.async_wait([this, acceptor](const asio::error_code& waitError) {
                if (!waitError && acceptor == gameAcceptor_.get()) Accept();
            });
            return;
        }
        const SessionId id = nextSession_++;
        auto connection = std::make_shared<Connection>(
            std::move(socket), id, static_cast<IConnectionOwner&>(*this), wire_, PreLoginLimits());
        // The session is entered in both maps and announced to the zone before reading starts, so
        // its first packet finds a budget, a connection and a zone session under the same id.
        connections_[id] = connection;
        preLogin_[id] = PreLogin{std::chrono::steady_clock::now()};
        SweepPreLogin();
        zone_->Connected(id, connection->RemoteAddress());
        connection->Start();
        Accept();
    });
}

std::vector<std::uint8_t> GameServer::EncodeForWire(const Envelope& envelope,
                                                    std::string& error) const {
    gameserver::EncoderSettings settings;
    // A threshold of 0 is how compressAll asks for compression whatever the size. A negative
    // setting also becomes 0, as the cast to size_t would turn it into a huge threshold.
    settings.compressionThreshold =
        wire_.compressAll
            ? 0
            : static_cast<size_t>(std::max(0, zone_->Settings().compressionThreshold));
    auto packet = gameserver::PacketEncoder::Encode(envelope, settings);
    if (!packet) {
        error = packet.error;
        return {};
    }
    auto bytes = std::move(packet.value);
    if (wire_.bigLength && !bytes.empty() && !(bytes[0] & gameserver::PacketHeader::kBigSized)) {
        // A short packet is one header byte, two length bytes and the body. The long form sets the
        // big bit and writes the length in four bytes, highest first. A 10-byte packet has a
        // length of 7 and becomes 12 bytes: the header, 0 0 0 7 and the same 7 body bytes.
        const size_t length = bytes.size() - 3;
        std::vector<std::uint8_t> big;
        big.reserve(bytes.size() + 2);
        big.push_back(static_cast<std::uint8_t>(bytes[0] | gameserver::PacketHeader::kBigSized));
        for (int shift = 24; shift >= 0; shift -= 8)
            big.push_back(static_cast<std::uint8_t>(length >> shift));
        big.insert(big.end(), bytes.begin() + 3, bytes.end());
        bytes = std::move(big);
    }
    return bytes;
}

// An answer for a session that has gone is dropped without a word, as a socket may close while
// work for it is under way. An encoding failure is logged and leaves the connection open.
void GameServer::Send(SessionId session, const Envelope& envelope) {
    auto it = connections_.find(session);
    if (it == connections_.end()) return;
    std::string error;
    auto bytes = EncodeForWire(envelope, error);
    if (!error.empty()) {
        Log::Error("server: cannot encode an answer for session ", session, ": ", error);
        return;
    }
    it->second->Write(std::move(bytes));
}

// What is already queued still goes out, so a last message can reach the peer before the socket
// closes.
void GameServer::Close(SessionId session) {
    auto it = connections_.find(session);
    if (it != connections_.end()) it->second->CloseAfterWrites();
}

namespace {

// Whether an object holds at most limit values, nested ones and typed arrays' items included.
// Stops counting past the limit, so the walk costs at most limit steps.
bool HoldsAtMost(const SFSObject& root, size_t limit) {
    // Uses its own stack instead of recursion, so deep nesting costs heap and not call stack. A
    // container adds its whole size as soon as it is seen. For {a: 1, b: [x, y]} the count starts
    // at 2 and reaches 4 at b; with a limit of 3 the walk ends there, without looking at x and y.
    size_t count = 0;
    std::vector<const gameserver::SFSValue*> pending;
    auto add = [&](const gameserver::SFSValue& value) {
        ++count;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, gameserver::SFSObjectPtr>) {
                    if (v) {
                        // The size is added before the children are pushed, so a container that
                        // breaks the limit is refused without queueing its entries.
                        count += v->Size();
                        if (count <= limit)
                            for (const auto& entry : v->Entries()) pending.push_back(&entry.second);
                    }
                } else if constexpr (std::is_same_v<T, gameserver::SFSArrayPtr>) {
                    if (v) {
                        count += v->Size();
                        if (count <= limit)
                            for (size_t i = 0; i < v->Size(); ++i) pending.push_back(v->At(i));
                    }
                } else if constexpr (!std::is_same_v<T, std::string> && requires { v.size(); }) {
                    // Typed arrays count item by item. Strings are left out above, because the
                    // length of a text is not a number of values.
                    count += v.size();
                }
            },
            value.Data());
    };
    count += root.Size();
    if (count > limit) return false;
    for (const auto& entry : root.Entries()) pending.push_back(&entry.second);
    while (!pending.empty() && count <= limit) {
        const auto* value = pending.back();
        pending.pop_back();
        --count;  // counted by its container already
        add(*value);
    }
    return count <= limit;
}

}  // namespace

// False means that the connection was closed and the packet must not reach the zone. A session
// without an entry in preLogin_ has signed in and passes without counting.
bool GameServer::WithinPreLoginBudget(SessionId session, const SFSObject& root,
                                      const Envelope& envelope) {
    auto pre = preLogin_.find(session);
    if (pre == preLogin_.end()) return true;
    // Covers a session that has a user while its entry is still there; the entry goes and the full
    // limits apply.
    if (zone_->UserOfSession(session)) {
        SignedIn(session);
        return true;
    }
    std::string why;
    // The count is raised before the test, so packet number kPreLoginPackets still passes and the
    // next one is refused.
    if (++pre->second.packets > kPreLoginPackets)
        why = "more than " + std::to_string(kPreLoginPackets) + " packets before signing in";
    else if (!HoldsAtMost(root, kPreLoginValues))
        why = "a packet of more than " + std::to_string(kPreLoginValues) +
              " values before signing in";
    if (why.empty()) {
        // From here on the sweep measures this session against the sign-in time-out instead of the
        // handshake time-out.
        if (envelope.controller == gameserver::kSystemController &&
            envelope.action == Action::kHandshake)
            pre->second.handshake = true;
        return true;
    }
    Log::Warning("server: session ", session, ": ", why, ", closed");
    if (auto it = connections_.find(session); it != connections_.end()) it->second->CloseNow(why);
    return false;
}

// One timer watches the whole pre-login map, and sweepArmed_ keeps a second one from starting. The
// chain ends when the map is empty; Accept and SignedOut start it again.
void GameServer::SweepPreLogin() {
    if (sweepArmed_ || preLogin_.empty()) return;
    sweepArmed_ = true;
    // The step is a quarter of the shorter time-out, kept between 10 and 1000 ms, so a late
    // session is noticed within about one step. Time-outs of 2,000 and 30,000 ms give 500 ms;
    // 20,000 and 30,000 would give 5,000, cut to 1000.
    const auto step = std::chrono::milliseconds(
        std::clamp(std::min(options_.handshakeTimeoutMs, options_.signInTimeoutMs) / 4, 10, 1000));
    preLoginSweep_.expires_after(step);
    preLoginSweep_.async_wait([this](const asio::error_code& ec) {
        sweepArmed_ = false;
        if (ec || stopping_) return;
        const auto now = std::chrono::steady_clock::now();
        // Late sessions are gathered first and closed afterwards, so the map is not changed by
        // that work while it is being walked.
        std::vector<std::pair<SessionId, const char*>> late;
        for (auto it = preLogin_.begin(); it != preLogin_.end();) {
            // Age counts from the accept, or from the logout for a socket that stays open. A
            // handshake does not restart it, so it buys time up to the sign-in limit and no more.
            const auto age = now - it->second.accepted;
            if (zone_->UserOfSession(it->first)) {
                it = preLogin_.erase(it);
                continue;
            }
            if (!it->second.handshake &&
                age > std::chrono::milliseconds(options_.handshakeTimeoutMs))
                late.emplace_back(it->first, "no handshake in time");
            else if (age > std::chrono::milliseconds(options_.signInTimeoutMs))
                late.emplace_back(it->first, "not signed in in time");
            ++it;
        }
        for (const auto& [session, why] : late) {
            preLogin_.erase(session);
            if (auto it = connections_.find(session); it != connections_.end())
                it->second->CloseNow(why);
        }
        SweepPreLogin();
    });
}

// The budget is checked before the zone sees the packet. As a packet is delivered before the next
// one is decoded, a login handled in Received already raises the limits for the packet right
// behind it.
void GameServer::OnPacket(SessionId session, const gameserver::SFSObjectPtr& root) {
    if (stopping_) return;
    auto envelope = Envelope::FromObject(root);
    if (!envelope) {
        auto it = connections_.find(session);
        if (it != connections_.end()) it->second->CloseNow("a packet without a valid envelope");
        return;
    }
    if (!WithinPreLoginBudget(session, *root, *envelope)) return;
    zone_->Received(session, *envelope);
}

gameserver::FrameLimits GameServer::SignedInLimits() const {
    gameserver::FrameLimits limits;
    // A peer announcing more than the advertised maximum is cut off.
    limits.maxAnnouncedLength = static_cast<size_t>(std::max(1, zone_->Settings().maxMessageSize));
    return limits;
}

gameserver::FrameLimits GameServer::PreLoginLimits() const {
    gameserver::FrameLimits limits = SignedInLimits();
    // Still the advertised size (a login with a long name gets its error reply), but no more
    // once inflated, and few values: a packet past them is refused as soon as its counts are read.
    limits.maxInflatedLength = limits.maxAnnouncedLength;
    limits.codec.maxElements = kPreLoginValues;
    limits.codec.maxDepth = kPreLoginDepth;
    return limits;
}

// Dropping the entry ends both the packet count and the deadline. The login hook and the budget
// check both call this, and a second call changes nothing.
void GameServer::SignedIn(SessionId session) {
    auto it = connections_.find(session);
    if (it == connections_.end()) return;
    preLogin_.erase(session);
    it->second->SetFrameLimits(SignedInLimits());
}

void GameServer::SignedOut(SessionId session) {
    auto it = connections_.find(session);
    if (it == connections_.end()) return;  // the socket is gone
    // The clock and the packet count start afresh, but the handshake was already made on this
    // socket, so just the sign-in deadline applies.
    PreLogin fresh{std::chrono::steady_clock::now()};
    fresh.handshake = true;
    preLogin_[session] = fresh;
    it->second->SetFrameLimits(PreLoginLimits());
    SweepPreLogin();
}

void GameServer::OnClosed(SessionId session, const std::string& why) {
    Log::Info("server: session ", session, " ended: ", why);
    // A socket can close inside a zone operation (a write cut by a fault, a close after the last
    // write): the zone hears of it once that operation is over, never in the middle of it. The
    // connection lives until then: it is the caller.
    auto keep = connections_.count(session) ? connections_[session] : nullptr;
    asio::post(io_, [this, session, keep] {
        // The connection is erased before the zone is told: should Disconnected run the logout
        // hook, SignedOut finds no socket and does not open a new pre-login period for it.
        connections_.erase(session);
        preLogin_.erase(session);
        zone_->Disconnected(session);
        NotifyChange();
    });
}

// ---------------------------------------------------------------------------------------------
// Control operations

namespace {

// Control arguments are read with integer getters in many places, and converting a
// floating-point number beyond the integer's range is undefined. Such numbers are refused up
// front, except as the value of a typed double or float (or inside a double array).
bool HasUnsafeNumber(const Json& j, int depth = 0) {
    if (depth > 64) return false;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. 2147483647.0 passes; 2147483648.0 and 1e300 do not. Numbers stored as integers
    // are not tested here.
    if (j.is_number_float()) return !(std::fabs(j.get<double>()) <= 2147483647.0);
    if (j.is_array()) {
        for (const auto& e : j)
            if (HasUnsafeNumber(e, depth + 1)) return true;
        return false;
    }
    if (!j.is_object()) return false;
    const auto type = j.find("$type");
    const bool real = type != j.end() && type->is_string() &&
                      (*type == "double" || *type == "float" || *type == "double_array");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Just the "value" of a typed real is exempt; the fields beside it are still checked.
        // {"$type":"double","value":1e300} passes, while {"value":1e300} is refused.
        if (real && it.key() == "value") continue;
        if (HasUnsafeNumber(it.value(), depth + 1)) return true;
    }
    return false;
}

}  // namespace

// The entry point for the control port and for callers in the same program. An "op" that is
// missing or not text becomes an empty name and ends as an unknown op. wait_until goes its own
// way, because it sleeps between checks and must not do that inside Run.
Json GameServer::Execute(const Json& request) {
    if (!request.is_object()) return Fail("a request is a JSON object");
    if (HasUnsafeNumber(request)) return Fail("bad arguments: a number outside the integer range");
    const auto opField = request.find("op");
    const std::string op =
        opField != request.end() && opField->is_string() ? opField->get<std::string>() : "";
    if (op == "wait_until") return WaitUntil(request);
    return Run([&](Zone&) {
        Json answer;
        try {
            answer = ExecuteOnLoop(op, request);
        } catch (const std::exception& e) {
            // An argument of the wrong JSON type: the request fails, the server goes on.
            answer = Fail(std::string("bad arguments: ") + e.what());
        }
        // Called after a failure too, since an operation may have changed something before it
        // failed.
        NotifyChange();
        return answer;
    });
}

// Makes a method that runs its operation through Execute, so direct callers meet the same checks
// as the control port. "op" is set last and replaces one in args; arguments that are not an object
// count as none.
#define KOLVAR_CONTROL_OP(Method, name)                          \
    Json GameServer::Method(const Json& args) {                  \
        Json request = args.is_object() ? args : Json::object(); \
        request["op"] = name;                                    \
        return Execute(request);                                 \
    }
KOLVAR_CONTROL_OP(LoadScenario, "load_scenario")
KOLVAR_CONTROL_OP(Reset, "reset")
KOLVAR_CONTROL_OP(SetFault, "set_fault")
KOLVAR_CONTROL_OP(ClearFault, "clear_fault")
KOLVAR_CONTROL_OP(Push, "push")
KOLVAR_CONTROL_OP(SetHttpMode, "set_http_mode")
KOLVAR_CONTROL_OP(ClockManual, "clock_manual")
KOLVAR_CONTROL_OP(AdvanceClock, "advance_clock")
KOLVAR_CONTROL_OP(SetDate, "set_date")
KOLVAR_CONTROL_OP(Seed, "seed")
KOLVAR_CONTROL_OP(SetState, "set_state")
KOLVAR_CONTROL_OP(Read, "read")
KOLVAR_CONTROL_OP(Journal, "journal")
#undef KOLVAR_CONTROL_OP

Json GameServer::WaitUntil(const Json& args) {
    // For callers on other threads: it sleeps on changed_, and on the loop's thread it would hold
    // up the work it waits for. The condition is tested before the first sleep, so a time-out of 0
    // still gives one check.
    const auto timeout =
        std::chrono::milliseconds(std::max<std::int64_t>(0, args.value("timeout_ms", 5000)));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The count is read before the condition is tested. If it was 7 and a change during the
        // test makes it 8, the wait below returns at once and the condition is tested again, so
        // that change is not missed.
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(changeMutex_);
            seen = changeCount_;
        }
        std::string error;
        const bool holds = Run([&](Zone&) {
            try {
                return ConditionHolds(args, error);
            } catch (const std::exception& e) {
                error = std::string("bad arguments: ") + e.what();
                return false;
            }
        });
        if (!error.empty()) return Fail(error);
        if (holds) return Ok();
        std::unique_lock lock(changeMutex_);
        if (!changed_.wait_until(lock, deadline, [&] { return changeCount_ != seen; }))
            return Fail("timed out");
    }
}

// False with an empty error means not yet, and the caller may ask again; a filled error means the
// request itself is wrong. WaitUntil and the control port's waits share this, so it answers at
// once and does not block.
bool GameServer::ConditionHolds(const Json& c, std::string& error) {
    if (HasUnsafeNumber(c)) {
        error = "bad arguments: a number outside the integer range";
        return false;
    }
    const std::string cond = c.value("cond", "");
    // The name is tried as a user name first and then as an account's screen name.
    auto findUser = [&](const std::string& name) -> User* {
        if (User* u = zone_->FindUserByName(name)) return u;
        if (Account* a = zone_->FindAccountByScreenName(name))
            return zone_->FindUserByName(a->userName);
        return nullptr;
    };
    if (cond == "logged_in") return findUser(c.value("user", "")) != nullptr;
    // A name that matches no account also counts as logged out.
    if (cond == "logged_out") return findUser(c.value("user", "")) == nullptr;
    if (cond == "in_room") {
        User* u = findUser(c.value("user", ""));
        Room* room = zone_->FindRoomByName(c.value("room", ""));
        return u && room && room->Find(u->id);
    }
    if (cond == "sessions") return zone_->SessionCount() == c.value("count", size_t{0});
    if (cond == "journal") {
        // Entries are walked from the newest back and the walk ends at the first one not past
        // "after": with after 40 and the newest at 43 it looks at 43, 42 and 41. Empty or negative
        // filters match everything, and a "dir" other than "in" means outgoing.
        const std::uint64_t after = c.value("after", std::uint64_t{0});
        const std::string cmd = c.value("cmd", "");
        const int action = c.value("a", -1);
        const std::string dir = c.value("dir", "");
        for (auto it = journal_.Entries().rbegin(); it != journal_.Entries().rend(); ++it) {
            if (it->seq <= after) break;
            if (!cmd.empty() && it->cmd != cmd) continue;
            if (action >= 0 && it->action != action) continue;
            if (!dir.empty() && (dir == "in") != it->incoming) continue;
            return true;
        }
        return false;
    }
    if (const auto* area = zone_->Extensions().FindCondition(cond)) return (*area)(*zone_, c);
    error = "unknown condition " + cond;
    return false;
}

// handled tells set_fault whether the fault belongs to the socket level; when it comes back false,
// the zone is asked instead. A bad argument of a socket fault leaves it true and returns the
// error. Connections hold a reference to wire_, so a change reaches sockets that are already open.
std::string GameServer::SetWireFault(const Json& f, bool& handled) {
    handled = true;
    const std::string kind = f.value("fault", "");
    if (kind == "refuse_connection") {
        // In this mode the port stays open and the zone takes over the fault, under the name it
        // uses for it.
        if (f.value("mode", "closed") == "handshake_error") {
            Json zoneFault = f;
            zoneFault["fault"] = "handshake_error";
            return zone_->SetFault(zoneFault);
        }
        CloseGamePort();
        // Remembered so that clear_fault, reset and load_scenario know the port has to be opened
        // again. Connections already made stay up.
        refusingConnections_ = true;
    } else if (kind == "drop") {
        // Drops one client now (or every session, signed in or not, with "all"), with or
        // without the disconnection message.
        std::optional<std::uint8_t> reason;
        if (f.contains("reason")) reason = static_cast<std::uint8_t>(f["reason"].get<int>());
        if (f.value("all", false)) {
            // The ids are copied first, so the map is not being walked while sessions are
            // disconnected.
            std::vector<SessionId> sessions;
            for (const auto& [id, connection] : connections_) sessions.push_back(id);
            for (SessionId id : sessions) zone_->Disconnect(id, reason);
            return {};
        }
        const std::string name = f.value("user", "");
        User* user = zone_->FindUserByName(name);
        if (!user)
            if (Account* a = zone_->FindAccountByScreenName(name))
                user = zone_->FindUserByName(a->userName);
        if (!user) return "no user " + name + " online";
        zone_->Disconnect(user->session, reason);
    } else if (kind == "drop_after" && f.value("after", "") == "bytes") {
        // Only the form counted in bytes is a socket fault; another "after" falls through to the
        // last branch and goes to the zone.
        if (!f.contains("n") || !f["n"].is_number_integer() || f["n"].get<std::int64_t>() < 0)
            return "drop_after bytes needs \"n\" >= 0";
        wire_.dropAfterBytes = f["n"].get<size_t>();
    } else if (kind == "split") {
        const int chunk = f.value("chunk", 0);
        if (chunk <= 0) return "split needs \"chunk\" > 0";
        wire_.splitChunk = static_cast<size_t>(chunk);
        wire_.splitGapMs = std::max(0, f.value("gap_ms", 0));
    } else if (kind == "burst") {
        const int count = f.value("count", 0);
        if (count < 2) return "burst needs \"count\" >= 2";
        wire_.burst = static_cast<size_t>(count);
    } else if (kind == "wire") {
        // A flag that is left out keeps its present value, so the two can be set in separate
        // requests.
        wire_.compressAll = f.value("compress_all", wire_.compressAll);
        wire_.bigLength = f.value("big_length", wire_.bigLength);
    } else {
        handled = false;
    }
    return {};
}

// Writes bytes straight to the user's connection, past the zone, which is why it makes its own
// journal note. It first encodes a well-formed extension packet and then spoils it in the way
// "raw" names.
Json GameServer::PushRaw(const Json& args) {
    const std::string kind = args.value("raw", "");
    const Json to = args.value("to", Json());
    if (!to.is_object() || !to.contains("user") || !to["user"].is_string())
        return Fail("raw pushes go to {\"user\": name}");
    const std::string name = to["user"].get<std::string>();
    User* user = zone_->FindUserByName(name);
    if (!user)
        if (Account* a = zone_->FindAccountByScreenName(name))
            user = zone_->FindUserByName(a->userName);
    if (!user) return Fail("no user " + name + " online");
    auto it = connections_.find(user->session);
    if (it == connections_.end()) return Fail("the user has no socket");
    Envelope sample;
    sample.controller = gameserver::kExtensionController;
    sample.action = Action::kCallExtension;
    sample.params = SFSObject::NewInstance();
    sample.params->PutUtfString("c", "$RAW");
    sample.params->PutSFSObject("p", SFSObject::NewInstance());
    std::string error;
    std::vector<std::uint8_t> bytes = EncodeForWire(sample, error);
    if (!error.empty()) return Fail(error);
    if (kind == "oversize") {
        // Announces one byte more than the client's 8 MiB cap; the body never needs to follow.
        const std::uint32_t length = 8u * 1024u * 1024u + 1u;
        bytes = {static_cast<std::uint8_t>(gameserver::PacketHeader::kBinary |
                                           gameserver::PacketHeader::kBigSized),
                 static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                 static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
        bytes.resize(bytes.size() + 64, 0);
    } else if (kind == "truncated") {
        // The header still announces the full length, so the client is left waiting for the other
        // half when the stream ends.
        bytes.resize(bytes.size() / 2);
    } else if (kind == "header_bit") {
        bytes[0] |= 0x04;
    } else {
        return Fail("raw is oversize, truncated or header_bit");
    }
    journal_.Note(clock_.NowMs(), user->session, "raw " + kind);
    it->second->Write(std::move(bytes));
    // A truncated packet is followed by the end of the stream.
    if (kind == "truncated") it->second->CloseAfterWrites();
    return Ok();
}

// Runs one operation and returns its answer. An argument of the wrong type may throw out of here;
// Execute turns that into a failed answer.
Json GameServer::ExecuteOnLoop(const std::string& op, const Json& args) {
    if (op == "load_scenario" || op == "reset") {
        // reset loads scenario_ again, which is replaced further down only when a new scenario has
        // loaded without error.
        Json scenario = scenario_;
        if (op == "load_scenario") {
            if (!args.contains("scenario") || !args["scenario"].is_object())
                return Fail("load_scenario needs \"scenario\"");
            scenario = args["scenario"];
        }
        // Loading resets all state, sockets included.
        auto connections = connections_;
        for (auto& [id, connection] : connections) connection->CloseNow("state reset");
        wire_ = WireFaults{};
        if (refusingConnections_) OpenGamePort();
        journal_.Clear();
        http_.ResetModes();
        std::string error = zone_->LoadScenario(scenario);
        if (error.empty())
            scenario_ = scenario;
        else
            zone_->LoadScenario(scenario_);  // a bad scenario leaves the last good one in place
        // The zone name can change with a scenario, so HTTP is told in both cases, before the
        // error is returned.
        http_.SetZone(zone_->Settings().zoneName);
        if (!error.empty()) return Fail(error);
        return Ok();
    }
    if (op == "set_fault") {
        // The type is tested before get, and the range is checked before the zone sees the value.
        if (args.value("fault", "") == "delay" && args.contains("ms") &&
            (!args["ms"].is_number_integer() || args["ms"].get<std::int64_t>() < 0 ||
             args["ms"].get<std::int64_t>() > kMaxDelayMs))
            return Fail("delay needs \"ms\" 0-" + std::to_string(kMaxDelayMs));
        bool handled = false;
        std::string error = SetWireFault(args, handled);
        if (!handled) error = zone_->SetFault(args);
        return error.empty() ? Ok() : Fail(error);
    }
    if (op == "clear_fault") {
        // An empty name means every fault; the branches below then reset the whole of wire_ at
        // once.
        const std::string name = args.value("fault", "");
        if (name.empty() || name == "refuse_connection") {
            if (refusingConnections_)
                if (auto error = OpenGamePort(); !error.empty()) return Fail(error);
            // refuse_connection has two modes, and the handshake_error one is kept by the zone, so
            // clearing by the outer name has to clear that one as well.
            if (zone_->Faults().handshakeError) zone_->ClearFault("handshake_error");
        }
        if (name.empty())
            wire_ = WireFaults{};
        else if (name == "split")
            wire_.splitChunk = 0, wire_.splitGapMs = 0;
        else if (name == "burst")
            wire_.burst = 0;
        else if (name == "wire")
            wire_.compressAll = false, wire_.bigLength = false;
        else if (name == "drop_after")
            wire_.dropAfterBytes.reset();
        // The zone is told whatever the name: for drop_after, SetWireFault hands the forms not
        // counted in bytes to it.
        zone_->ClearFault(name);
        return Ok();
    }
    if (op == "push" && args.contains("raw")) return PushRaw(args);
    if (op == "push") {
        // A single push may be written directly in the request, which is then treated as a list of
        // one.
        Json items = args.contains("pushes") ? args["pushes"] : Json::array({args});
        if (!items.is_array()) return Fail("pushes must be an array");
        // Resolve every push before sending any.
        struct Out {
            std::vector<const User*> users;
            Envelope envelope;
        };
        std::vector<Out> outs;
        for (const auto& item : items) {
            Out out;
            const Json to = item.value("to", Json("zone"));
            if (to.is_string() && to.get<std::string>() == "zone") {
                for (const auto& [id, u] : zone_->Users()) out.users.push_back(&u);
            } else if (to.is_object() && to.contains("user")) {
                const std::string name =
                    to["user"].is_string() ? to["user"].get<std::string>() : to["user"].dump();
                User* u = zone_->FindUserByName(name);
                if (!u)
                    if (Account* a = zone_->FindAccountByScreenName(name))
                        u = zone_->FindUserByName(a->userName);
                if (!u) return Fail("no user " + name + " online");
                out.users.push_back(u);
            } else if (to.is_object() && to.contains("room")) {
                Room* room = zone_->FindRoomByName(to.value("room", ""));
                if (!room) return Fail("no room " + to.value("room", ""));
                // Occupants for whom the zone finds no user are passed over.
                for (const auto& o : room->occupants)
                    if (User* u = zone_->FindUser(o.userId)) out.users.push_back(u);
            } else {
                return Fail("\"to\" is \"zone\", {\"user\": name} or {\"room\": name}");
            }
            auto params = JsonToSfsObject(item.value("params", Json::object()));
            if (!params.object) return Fail("params: " + params.error);
            if (item.contains("system")) {
                out.envelope.controller = gameserver::kSystemController;
                out.envelope.action = static_cast<std::int16_t>(item["system"].get<int>());
                out.envelope.params = params.object;
            } else {
                if (!item.contains("cmd") || !item["cmd"].is_string())
                    return Fail("a push needs \"cmd\" or \"system\"");
                out.envelope.controller = gameserver::kExtensionController;
                out.envelope.action = Action::kCallExtension;
                // An extension message nests the parameters under "p" beside the command under
                // "c". The push's own "room" is a number sent along as "r"; it does not choose the
                // receivers, "to" does.
                auto p = SFSObject::NewInstance();
                p->PutUtfString("c", item["cmd"].get<std::string>());
                p->PutSFSObject("p", params.object);
                if (item.contains("room") && item["room"].is_number_integer())
                    p->PutInt("r", item["room"].get<int>());
                out.envelope.params = p;
            }
            outs.push_back(std::move(out));
        }
        // A list of pushes goes out back to back in one write per session.
        std::set<SessionId> corked;
        // insert reports whether the session is new, so a session named by several pushes is
        // corked once and uncorked once. Two pushes to one user make one Cork, two writes and one
        // Uncork; as Cork counts its calls, an extra one would leave the writes held.
        if (outs.size() > 1)
            for (const auto& out : outs)
                for (const User* u : out.users)
                    if (auto it = connections_.find(u->session);
                        it != connections_.end() && corked.insert(u->session).second)
                        it->second->Cork();
        size_t sent = 0;
        for (const auto& out : outs)
            for (const User* u : out.users) {
                zone_->SendToSession(u->session, out.envelope);
                ++sent;
            }
        for (auto session : corked)
            if (auto it = connections_.find(session); it != connections_.end())
                it->second->Uncork();
        // Counts sends, not users: two pushes to three users give 6.
        return Ok(Json{{"sent", sent}});
    }
    if (op == "set_http_mode") {
        const std::string error = http_.SetMode(args);
        if (error.empty())
            journal_.Note(clock_.NowMs(), 0, "http mode " + args.value("mode", "valid"));
        return error.empty() ? Ok() : Fail(error);
    }
    if (op == "clock_manual") {
        if (args.value("manual", true))
            clock_.SetManual();
        else
            clock_.SetReal();
        // Switching to manual cancels the running timer, and switching back sets it for whatever
        // is due by real time.
        ArmTimer();
        return Ok(Json{{"now_ms", clock_.NowMs()}});
    }
    if (op == "advance_clock") {
        // A missing "ms" reads as -1 and is refused by the range test below.
        const std::int64_t ms = args.value("ms", std::int64_t{-1});
        if (!clock_.Manual()) return Fail("the clock is not manual");
        if (ms < 0 || ms > kMaxClockStepMs)
            return Fail("advance_clock needs \"ms\" 0-" + std::to_string(kMaxClockStepMs));
        if (!clock_.Advance(ms)) return Fail("the clock cannot run that far");
        return Ok(Json{{"now_ms", clock_.NowMs()}});
    }
    if (op == "set_date") {
        if (!args.contains("unix") || !args["unix"].is_number_integer() ||
            args["unix"].get<std::int64_t>() < 0 ||
            args["unix"].get<std::int64_t>() > kMaxUnixSeconds)
            return Fail("set_date needs \"unix\" seconds 0-" + std::to_string(kMaxUnixSeconds));
        clock_.SetUnixSeconds(args["unix"].get<std::int64_t>());
        return Ok();
    }
    if (op == "seed") {
        // Refuses negative numbers and fractions. A number parsed from text, such as 7, counts as
        // unsigned; a caller building the JSON in C++ has to use an unsigned type.
        if (!args.contains("seed") || !args["seed"].is_number_unsigned())
            return Fail("seed needs a non-negative \"seed\"");
        random_.Seed(args["seed"].get<std::uint64_t>());
        return Ok();
    }
    if (op == "set_state") {
        const std::string error = zone_->SetState(args);
        return error.empty() ? Ok() : Fail(error);
    }
    if (op == "read") {
        // The ports belong to the server, so they are answered here and not by the zone.
        if (args.value("what", "") == "ports")
            return Ok(Json{{"game", GamePort()}, {"http", HttpPort()}, {"control", ControlPort()}});
        Json out = zone_->Read(args);
        // The zone reports a failed read as an "error" field, which becomes a failed answer here.
        if (out.contains("error")) return Fail(out["error"].get<std::string>());
        return Ok(out);
    }
    if (op == "journal") {
        // "on" turns recording on or off, "max_bytes" bounds what it keeps.
        if (args.contains("on") && args["on"].is_boolean()) journal_.SetEnabled(args["on"]);
        if (args.contains("max_bytes") && args["max_bytes"].is_number_unsigned())
            journal_.SetMaxBytes(args["max_bytes"].get<size_t>());
        const std::uint64_t after = args.value("after", std::uint64_t{0});
        const size_t limit = args.value("limit", size_t{1000});
        return Ok(Json{{"entries", journal_.Read(after, limit)}, {"last", journal_.LastSeq()}});
    }
    // Areas are asked last, so a built-in operation wins over an area's operation of the same
    // name.
    if (const ControlHandler* area = zone_->Extensions().FindControl(op))
        return (*area)(*zone_, args);
    return Fail("unknown op " + op);
}

}  // namespace kolvar::server
