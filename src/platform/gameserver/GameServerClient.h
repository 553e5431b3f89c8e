#pragma once
// The game-server client. One network thread (Transport) decodes packets into a locked queue; the
// main thread calls ProcessEvents() once a frame, which updates the model from each queued message
// and then calls that event's listeners. Nothing else crosses threads: requests are encoded on the
// main thread and only their bytes go to the writer queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/gameserver/ClientModel.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Request.h"
#include "platform/gameserver/Transport.h"
#include "platform/gameserver/Version.h"

namespace kolvar::gameserver {

class GameServerClient {
public:
    using Listener = std::function<void(const Event&)>;
    using LogListener = std::function<void(const std::string&)>;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};

    explicit GameServerClient(bool debug = false);
    ~GameServerClient();  // disconnects
    GameServerClient(const GameServerClient&) = delete;
    GameServerClient& operator=(const GameServerClient&) = delete;

    static const char* Version() { return kClientVersion; }
    bool Debug() const { return debug_; }
    // Sent as "cl" = "C++:" + this version.
    void SetApplicationVersion(std::string version) { applicationVersion_ = std::move(version); }
    void SetConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }

    // The result arrives as a connection event. Refused (with a log line) while connecting or
    // connected.
    void Connect(const std::string& host, std::uint16_t port, const std::string& zone);
    // Its connection-lost event (reason "manual") comes at the next ProcessEvents.
    void Disconnect();
    bool IsConnected() const { return state_ == State::Connected; }
    bool IsConnecting() const { return state_ == State::Connecting; }
    const std::string& CurrentZone() const { return zone_; }
    const std::string& SessionToken() const { return sessionToken_; }
    std::int32_t CompressionThreshold() const { return compressionThreshold_; }
    std::int32_t MaxMessageSize() const { return maxMessageSize_; }

    // While not connected the request is dropped with a warning. A request that cannot be
    // encoded fails with an error log line.
    void Send(const Request& request);

    // Runs what is queued at the call, in order: model update first, then the listeners.
    // Returns the number of queued items handled.
    size_t ProcessEvents();
    // Items waiting for the next ProcessEvents (diagnostics).
    size_t PendingEvents() const { return transport_->Pending() + localEvents_.size(); }

    int AddEventListener(const std::string& type, Listener listener);
    void RemoveEventListener(const std::string& type, int id);
    void RemoveAllEventListeners();
    // Log listeners at one of the four levels.
    int AddLogListener(base::LogLevel level, LogListener listener);
    void RemoveLogListener(base::LogLevel level, int id);

    // The lag monitor sends a ping every interval and raises ping-pong events with the average of
    // the last `samples` round trips in ms.
    void EnableLagMonitor(bool enabled,
                          std::chrono::milliseconds interval = std::chrono::seconds(4),
                          size_t samples = 10);

    // Model
    const ClientModel& Model() const { return model_; }
    // For tests that stand in for the server and fill the model themselves.
    ClientModel& ModelForTests() { return model_; }
    UserPtr MySelf() const { return model_.MySelf(); }
    UserPtr GetUserById(std::int32_t id) const { return model_.GetUserById(id); }
    UserPtr GetUserByName(std::string_view name) const { return model_.GetUserByName(name); }
    RoomPtr GetRoomById(std::int32_t id) const { return model_.GetRoomById(id); }
    RoomPtr GetRoomByName(std::string_view name) const { return model_.GetRoomByName(name); }
    const std::vector<RoomPtr>& GetRoomList() const { return model_.GetRoomList(); }
    std::vector<RoomPtr> GetRoomListFromGroup(std::string_view group) const {
        return model_.GetRoomListFromGroup(group);
    }
    std::vector<RoomPtr> GetJoinedRooms() const { return model_.GetJoinedRooms(); }
    RoomPtr LastJoinedRoom() const { return model_.GetLastJoinedRoom(); }
    const std::vector<std::string>& GetSubscribedGroups() const {
        return model_.GetSubscribedGroups();
    }

private:
    enum class State { Disconnected, Connecting, Connected };

    void HandleItem(TransportItem& item);
    void HandleMessage(const Envelope& envelope);
    void HandleSystem(std::int16_t action, const SFSObject& p);
    void HandleExtension(const SFSObject& p);
    void HandleGenericMessage(const SFSObject& p);
    void LoseConnection(const std::string& reason);
    void Dispatch(const Event& event);
    void Emit(Event event) { Dispatch(event); }
    void EmitError(const char* type, const SFSObject& p);
    void Write(base::LogLevel level, const std::string& text);
    void SendEnvelope(const Envelope& envelope, const std::string& description);
    std::optional<Envelope> Build(const Request& request, std::string& description);
    UserPtr UserFromWire(const SFSObject& p, const char* idKey, const char* arrayKey);
    RoomPtr AddRoomFromArray(const SFSArrayPtr& array);

    bool debug_;
    std::string applicationVersion_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    State state_ = State::Disconnected;
    std::uint64_t connection_ = 0;
    std::uint64_t nextConnection_ = 1;
    std::string zone_;
    std::string sessionToken_;
    std::int32_t compressionThreshold_ = 0;
    std::int32_t maxMessageSize_ = 0;
    std::string pendingReason_;  // from a disconnection notice, reported when the socket closes
    std::vector<Event> localEvents_;  // raised by main-thread calls, delivered at the next drain
    bool lagMonitor_ = false;

    ClientModel model_;
    std::map<std::string, std::vector<std::pair<int, Listener>>, std::less<>> listeners_;
    std::map<base::LogLevel, std::vector<std::pair<int, LogListener>>> logListeners_;
    int nextListenerId_ = 1;
    std::uint64_t listenerGeneration_ = 0;

    std::vector<TransportItem> drained_;
    std::unique_ptr<Transport> transport_;
};

}  // namespace kolvar::gameserver
