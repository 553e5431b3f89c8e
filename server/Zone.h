#pragma once
// The zone: sessions and online users, the faults and control that tests steer, and the areas that
// answer the system requests (accounts and login, rooms and groups, variables, messages,
// invitations; each in its folder beside this file). No I/O here: what goes out is handed to an
// IOutbound, so the logic runs the same behind real sockets and in tests. Event-loop thread only.
//
// A new area plugs in at two points: system requests by action id (OnSystemRequest), and
// extension commands plus the zone's events (Extensions(), as the lobby and sign-in do).

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gameserver/Framing.h"
#include "platform/gameserver/SystemActions.h"
#include "server/ExtensionRegistry.h"
#include "server/Journal.h"
#include "server/JsonConversion.h"
#include "server/Random.h"
#include "server/ServerClock.h"
#include "server/ZoneRecords.h"
#include "server/accounts/AccountBook.h"
#include "server/accounts/LoginArea.h"
#include "server/invitations/InvitationArea.h"
#include "server/messages/MessageArea.h"
#include "server/rooms/RoomArea.h"
#include "server/variables/VariableArea.h"

namespace kolvar::server {

namespace Action = gameserver::Action;

namespace DisconnectReason {
inline constexpr std::uint8_t Idle = 0;
inline constexpr std::uint8_t Kick = 1;
inline constexpr std::uint8_t Ban = 2;
}  // namespace DisconnectReason

// A system-controller envelope; null params send an empty object.
gameserver::Envelope SystemEnvelope(std::int16_t action, gameserver::SFSObjectPtr params);

class IOutbound {
public:
    virtual ~IOutbound() = default;
    virtual void Send(SessionId session, const gameserver::Envelope& envelope) = 0;
    // Closes the socket once what is queued for it has been written.
    virtual void Close(SessionId session) = 0;
};

// Faults of the protocol logic (the socket-level ones live with the sockets).
struct ZoneFaults {
    struct Counted {
        int remaining = -1;  // -1: until cleared
        bool Take();         // true when the fault applies to this occurrence
    };
    struct HandshakeError : Counted {
        std::int16_t code = 28;
        std::string message;
    };
    struct RefuseLogin : Counted {
        std::int16_t code = 4;
        std::string message;
    };
    struct DropAfter : Counted {
        std::string after;  // "handshake", "login" or a request name / command
        std::optional<std::uint8_t> reason;
    };
    struct Override : Counted {
        Json params;
    };
    std::optional<HandshakeError> handshakeError;
    std::optional<RefuseLogin> refuseLogin;
    std::optional<Counted> silentLogin;
    std::map<std::string, Counted> silent;  // request names and extension commands
    std::map<std::string, std::int64_t> delayMs;
    std::map<std::string, Override> overrides;  // extension answers by command
    std::optional<DropAfter> dropAfter;
};

struct ZoneSettings {
    std::string zoneName = "Kolvar";
    std::int32_t compressionThreshold = 1024;
    std::int32_t maxMessageSize = 65536;
    int floodLimitPerSecond = 50;
    size_t chatMaxChars = 200;
    std::int64_t chatIntervalMs = 1500;
    std::int64_t newAccountChips = 10000;
    Json newAccountPuv = Json{{"ua", 1}, {"an", 1}};
    bool guestNameLogins = true;  // false: a known guest signing in by name alone gets error 2
    std::optional<std::int64_t> minVersion;
    std::string updateUrl = "https://127.0.0.1/";
    std::optional<Json> adSettings;        // "ar" of the login data
    Json facebookTokens = Json::object();  // access token -> {"id", "name", "gender"}
    Json appleTokens = Json::object();     // Apple user id -> identity token
    std::string pictureBase;               // "http://127.0.0.1:<http port>/pictures/"
};

struct ZoneSession {
    SessionId id = 0;
    std::string address;
    std::string token;
    std::int32_t userId = 0;
    bool closing = false;
    std::deque<std::chrono::steady_clock::time_point> recent;  // flood window
};

// One system request of a session; user is null before login.
struct SystemRequest {
    ZoneSession& session;
    User* user;
    const gameserver::SFSObject& params;
};
using SystemHandler = std::function<void(SystemRequest&)>;

class Zone {
public:
    Zone(ServerClock& clock, Random& random, Journal& journal, IOutbound& outbound);
    ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

    // --- Scenario -------------------------------------------------------------------------
    // Resets all state, then loads the document (an empty object gives the default scenario).
    std::string LoadScenario(const Json& scenario);
    void Reset() { LoadScenario(Json::object()); }
    ZoneSettings& Settings() { return settings_; }
    // The document of the last load (an empty object for the default scenario).
    const Json& CurrentScenario() const { return scenario_; }
    ZoneFaults& Faults() { return faults_; }
    ExtensionRegistry& Extensions() { return extensions_; }

    // --- Areas -----------------------------------------------------------------------------
    // Registers the handler of a system request; requests that need a login are ignored before
    // one. An action without a handler is refused: the rest belong to the server alone.
    void OnSystemRequest(std::int16_t action, bool needsLogin, SystemHandler handler);
    AccountBook& Accounts() { return accounts_; }
    InvitationArea& Invitations() { return invitations_; }

    // --- Sessions (called by the socket side) ---------------------------------------------
    void Connected(SessionId session, const std::string& address);
    void Received(SessionId session, const gameserver::Envelope& envelope);
    // The socket is gone (closed by the peer, dropped, or closed by us).
    void Disconnected(SessionId session);
    // Sends the disconnection message with the reason (when given), then closes.
    void Disconnect(SessionId session, std::optional<std::uint8_t> reason);
    bool HasSession(SessionId session) const { return sessions_.count(session) != 0; }
    size_t SessionCount() const { return sessions_.size(); }
    ZoneSession* FindSession(SessionId session);
    void SetSessionAddress(SessionId session, const std::string& address);

    // --- Accounts and users -----------------------------------------------------------------
    Account* FindAccount(const std::string& userName) { return accounts_.Find(userName); }
    Account* FindAccountByLogin(const std::string& loginName) {
        return accounts_.FindByLogin(loginName);
    }
    Account* FindAccountByScreenName(const std::string& screenName) {  // case-insensitive
        return accounts_.FindByScreenName(screenName);
    }
    Account& AddAccount(Account account) {  // assigns a user name when it has none
        return accounts_.Add(std::move(account));
    }
    User* FindUser(std::int32_t id);
    User* FindUserByName(const std::string& userName);
    User* UserOfSession(SessionId session);
    const std::map<std::int32_t, User>& Users() const { return users_; }
    std::map<std::int32_t, User>& Users() { return users_; }
    // Puts the user in the zone (replacing one of the same id); rooms come after.
    User& AddUser(User user);
    // Takes the user out of every room and the zone, telling everyone who knew the user.
    void RemoveUser(User& user, bool lostSocket);

    // --- Rooms and groups --------------------------------------------------------------------
    Room* FindRoom(std::int32_t id) { return rooms_.Find(id); }
    Room* FindRoomByName(const std::string& name) { return rooms_.FindByName(name); }
    Group* FindGroup(const std::string& name) { return rooms_.FindGroup(name); }
    const std::vector<Group>& Groups() const { return rooms_.Groups(); }
    const std::map<std::int32_t, Room>& Rooms() const { return rooms_.All(); }
    std::vector<Room*> RoomsOfGroup(const std::string& group) {  // salon room first
        return rooms_.RoomsOfGroup(group);
    }
    Room& Lobby() { return rooms_.Lobby(); }
    // Tells the group's subscribers (room add).
    Room& CreateRoom(RoomSpec spec) { return rooms_.Create(std::move(spec)); }
    // Tells the group's subscribers and the room's users (room removed).
    void RemoveRoom(std::int32_t roomId) { rooms_.Remove(roomId); }
    // Joins without the request's checks: join reply to the user, enter to the others, count to
    // the group's subscribers.
    void JoinRoom(User& user, Room& room, std::int16_t playerId) {
        rooms_.Join(user, room, playerId);
    }
    // Exit to the leaver and the others, count to the subscribers, then "$LRI" when asked.
    void LeaveRoom(User& user, Room& room, bool sendLeaveInfo) {
        rooms_.Leave(user, room, sendLeaveInfo);
    }
    std::int16_t FreeSeat(const Room& room) const { return RoomArea::FreeSeat(room); }
    std::vector<User*> Subscribers(const std::string& group);
    // Keeps the subscriber index in step with User::groups.
    void NoteSubscription(const User& user, const std::string& group, bool subscribed);
    bool AtSameTable(const User& a, const User& b) const { return rooms_.AtSameTable(a, b); }

    // --- Variables ---------------------------------------------------------------------------
    // Sets (null deletes) and tells the owner all of them, and those who share a room the public
    // ones.
    void SetUserVariables(User& user, const std::vector<UserVariable>& vars) {
        variables_.SetUserVariables(user, vars);
    }
    // Tells the room's users and the group's subscribers.
    void SetRoomVariables(Room& room, const std::vector<RoomVariable>& vars) {
        variables_.SetRoomVariables(room, vars);
    }

    // --- Sending -----------------------------------------------------------------------------
    void SendSystem(const User& user, std::int16_t action, gameserver::SFSObjectPtr params);
    void SendToSession(SessionId session, const gameserver::Envelope& envelope);
    void SendError(SessionId session, std::int16_t action, std::int16_t code,
                   std::vector<std::string> params);
    // Extension push or answer; roomId adds "r".
    void SendExtension(const User& user, const std::string& cmd, gameserver::SFSObjectPtr params,
                       std::optional<std::int32_t> roomId = std::nullopt);
    void SendExtensionToRoom(const Room& room, const std::string& cmd,
                             gameserver::SFSObjectPtr params);
    void SendExtensionToZone(const std::string& cmd, gameserver::SFSObjectPtr params);
    // "$SM" {"message", ...extra}.
    void Notice(const User& user, const std::string& message, const Json& extra = Json::object());

    // --- Wire arrays ---------------------------------------------------------------------------
    gameserver::SFSArrayPtr RoomArray(const Room& room) const { return RoomArea::RoomArray(room); }
    // The user as seen in a room (player id) by a viewer (the owner also sees private variables).
    gameserver::SFSArrayPtr UserArray(const User& user, const Room* room, const User* viewer) const;
    static gameserver::SFSArrayPtr UserVariableArray(const UserVariable& var) {
        return VariableArea::UserVariableArray(var);
    }
    static gameserver::SFSArrayPtr RoomVariableArray(const RoomVariable& var) {
        return VariableArea::RoomVariableArray(var);
    }

    // --- Control -------------------------------------------------------------------------------
    // Returns an error text, empty on success.
    std::string SetFault(const Json& fault);
    void ClearFault(const std::string& name);  // "" clears all
    std::string SetState(const Json& request);
    Json Read(const Json& request);
    // A change happened that a waiting test may look for.
    void SetOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }
    void Changed() {
        if (onChange_) onChange_();
    }
    // Drops the session when a drop-after fault names the stage.
    void ApplyDropAfter(SessionId session, const std::string& stage);
    void Log(const std::string& what, const ZoneSession* session = nullptr) const;

    const Journal& GetJournal() const { return journal_; }
    ServerClock& Clock() { return clock_; }
    Random& Rng() { return random_; }

    // Request names used by the silence, delay and drop faults for system requests.
    static std::string RequestName(const gameserver::Envelope& envelope);

private:
    struct SystemEntry {
        bool needsLogin = true;
        SystemHandler handler;
    };

    void Process(SessionId session, const gameserver::Envelope& envelope);
    void ProcessGuarded(SessionId session, const gameserver::Envelope& envelope);
    void HandleExtension(User& user, const gameserver::SFSObject& p);
    bool Flooding(ZoneSession& session);
    std::string LoadScenarioUnchecked(const Json& scenario);
    std::string LoadAccount(const Json& account);

    ServerClock& clock_;
    Random& random_;
    Journal& journal_;
    IOutbound& outbound_;
    ZoneSettings settings_;
    ZoneFaults faults_;
    ExtensionRegistry extensions_;
    std::map<std::int16_t, SystemEntry> systemHandlers_;
    std::map<SessionId, ZoneSession> sessions_;
    std::map<std::int32_t, User> users_;           // by id
    std::map<std::string, std::int32_t> userIds_;  // by server user name
    // Group -> ids of its subscribers, so that telling a salon's subscribers never walks the
    // whole population.
    std::map<std::string, std::set<std::int32_t>> subscribers_;
    AccountBook accounts_;
    RoomArea rooms_;
    VariableArea variables_;
    LoginArea login_;
    MessageArea messages_;
    InvitationArea invitations_;
    std::function<void()> onChange_;
    std::vector<ServerClock::TimerId> delayed_;
    Json scenario_ = Json::object();
};

}  // namespace kolvar::server
