#pragma once
// The local game server: the game port, the control port and the HTTP side, one event-loop thread
// for every socket, the zone's logic and its timers. Tests run it in-process; kolvar-server runs it
// as a program. Every public method may be called from any thread: the work runs on the event
// loop and the caller waits for it.

#include <array>
#include <asio.hpp>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/Connection.h"
#include "server/HttpSide.h"
#include "server/Journal.h"
#include "server/JsonConversion.h"
#include "server/Random.h"
#include "server/ServerClock.h"
#include "server/ServerOptions.h"
#include "server/StateStore.h"
#include "server/Zone.h"

namespace kolvar::server {

class ControlChannel;

class GameServer : private IOutbound, private IConnectionOwner {
public:
    // Before it signs in, a connection may send this many packets, each with at most this many
    // values (keys, elements and the items of typed arrays, nested ones included); more closes
    // it. What an unknown peer can make the event loop do stays small and bounded.
    // The frame reader refuses a larger packet while it decodes, before the tree is built; a
    // logout starts the budget again.
    static constexpr size_t kPreLoginPackets = 8;
    static constexpr size_t kPreLoginValues = 256;
    static constexpr size_t kPreLoginDepth = 8;

    explicit GameServer(ServerOptions options);
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds every listener and starts the event loop. Returns an error text, empty on success.
    std::string Start();
    // Saves the state file (when there is one) and stops everything. Idempotent.
    void Stop();
    bool Running() const { return running_; }
    bool Stopping() const { return stopping_; }

    std::uint16_t GamePort() const { return gamePort_; }
    std::uint16_t HttpPort() const { return http_.Port(); }
    // Other areas add their routes here (the lobby's profile pictures).
    HttpSide& Http() { return http_; }
    std::uint16_t ControlPort() const { return controlPort_; }
    // "ready game=<port> http=<port> control=<port> token=<hex>"
    std::string ReadyLine() const;
    // What the first line on the control port must carry as "token"; random for every run.
    const std::string& ControlToken() const { return controlToken_; }
    const ServerOptions& Options() const { return options_; }
    // The receipt key from --receipt-key-file, for the store area; never logged.
    const std::optional<std::array<unsigned char, 32>>& ReceiptKey() const { return receiptKey_; }

    // Runs work on the event loop with the zone and waits for its result.
    template <typename F>
    auto Run(F&& work) -> decltype(work(std::declval<Zone&>())) {
        using R = decltype(work(std::declval<Zone&>()));
        if (OnLoopThread() || !running_) return work(*zone_);
        std::packaged_task<R()> task([&] { return work(*zone_); });
        auto future = task.get_future();
        asio::post(io_, [&task] { task(); });
        return future.get();
    }

    // --- The control operations, same names and arguments as on the control port ---------------
    // Each takes the request's arguments and returns the answer: {"ok": true, ...} or
    // {"ok": false, "error": "..."}.
    Json LoadScenario(const Json& args);
    Json Reset(const Json& args = Json::object());
    Json SetFault(const Json& args);
    Json ClearFault(const Json& args = Json::object());
    Json Push(const Json& args);
    Json SetHttpMode(const Json& args);
    Json ClockManual(const Json& args = Json::object());
    Json AdvanceClock(const Json& args);
    Json SetDate(const Json& args);
    Json Seed(const Json& args);
    Json SetState(const Json& args);
    Json Read(const Json& args);
    Json Journal(const Json& args = Json::object());
    // Blocks the caller (never the loop) until the condition holds or "timeout_ms" passes.
    Json WaitUntil(const Json& args);
    // Any operation by its "op" name: what the control port calls.
    Json Execute(const Json& request);

    // Whether a wait_until condition holds now (event-loop thread).
    bool ConditionHolds(const Json& condition, std::string& error);

private:
    friend class ControlChannel;

    bool OnLoopThread() const { return std::this_thread::get_id() == loopThread_.get_id(); }
    Json ExecuteOnLoop(const std::string& op, const Json& args);
    Json PushRaw(const Json& args);
    std::string OpenGamePort();
    void CloseGamePort();
    void Accept();
    void SweepPreLogin();
    // What a connection may send before it signs in, and after.
    gameserver::FrameLimits PreLoginLimits() const;
    gameserver::FrameLimits SignedInLimits() const;
    void SignedIn(SessionId session);
    void SignedOut(SessionId session);
    // False (and the connection is closed) when a packet of a connection that has not signed in
    // passes its budget.
    bool WithinPreLoginBudget(SessionId session, const gameserver::SFSObject& root,
                              const gameserver::Envelope& envelope);
    void ArmTimer();
    void ScheduleSave();
    std::string SaveState();
    void PruneGuests();
    void NotifyChange();

    // IOutbound
    void Send(SessionId session, const gameserver::Envelope& envelope) override;
    void Close(SessionId session) override;
    // IConnectionOwner
    void OnPacket(SessionId session, const gameserver::SFSObjectPtr& root) override;
    void OnClosed(SessionId session, const std::string& why) override;

    std::string SetWireFault(const Json& args, bool& handled);
    std::vector<std::uint8_t> EncodeForWire(const gameserver::Envelope& envelope,
                                            std::string& error) const;

    ServerOptions options_;
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::thread loopThread_;
    std::atomic<bool> running_{false};
    std::string controlToken_;
    std::unique_ptr<asio::ip::tcp::acceptor> gameAcceptor_;
    asio::steady_timer acceptRetry_;
    asio::steady_timer clockTimer_;
    asio::steady_timer saveTimer_;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<ControlChannel> control_;
    HttpSide http_;
    std::atomic<std::uint16_t> gamePort_{0};
    std::atomic<std::uint16_t> controlPort_{0};
    bool refusingConnections_ = false;

    ServerClock clock_;
    Random random_;
    class Journal journal_;
    std::unique_ptr<Zone> zone_;
    WireFaults wire_;
    std::map<SessionId, std::shared_ptr<Connection>> connections_;
    // Connections that have not signed in yet.
    struct PreLogin {
        std::chrono::steady_clock::time_point accepted;
        bool handshake = false;
        size_t packets = 0;
    };
    std::map<SessionId, PreLogin> preLogin_;
    asio::steady_timer preLoginSweep_;
    bool sweepArmed_ = false;
    SessionId nextSession_ = 1;
    std::unique_ptr<StateStore> store_;
    std::optional<std::array<unsigned char, 32>> receiptKey_;
    Json scenario_ = Json::object();

    std::mutex changeMutex_;
    std::condition_variable changed_;
    std::uint64_t changeCount_ = 0;
};

}  // namespace kolvar::server
