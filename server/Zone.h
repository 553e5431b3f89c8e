#pragma once
// The zone: sessions, accounts, online users, rooms and groups, and the server's side of every
// system request. No I/O here: what goes out is handed to an IOutbound, so the logic runs the
// same behind real sockets and in tests. Event-loop thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameserver/Framing.h"
#include "server/ExtensionRegistry.h"
#include "server/Journal.h"
#include "server/JsonSfs.h"
#include "server/Model.h"
#include "server/Random.h"
#include "server/ServerClock.h"

namespace kolvar::server {

namespace SystemAction {
inline constexpr std::int16_t Handshake = 0;
inline constexpr std::int16_t Login = 1;
inline constexpr std::int16_t Logout = 2;
inline constexpr std::int16_t JoinRoom = 4;
inline constexpr std::int16_t RoomAdd = 6;
inline constexpr std::int16_t GenericMessage = 7;
inline constexpr std::int16_t SetRoomVariables = 11;
inline constexpr std::int16_t SetUserVariables = 12;
inline constexpr std::int16_t CallExtension = 13;
inline constexpr std::int16_t LeaveRoom = 14;
inline constexpr std::int16_t SubscribeRoomGroup = 15;
inline constexpr std::int16_t UnsubscribeRoomGroup = 16;
inline constexpr std::int16_t ManualDisconnection = 26;
inline constexpr std::int16_t PingPong = 29;
inline constexpr std::int16_t InviteUser = 300;
inline constexpr std::int16_t InvitationReply = 301;
inline constexpr std::int16_t UserEnterRoom = 1000;
inline constexpr std::int16_t UserCountChange = 1001;
inline constexpr std::int16_t UserLost = 1002;
inline constexpr std::int16_t RoomLost = 1003;
inline constexpr std::int16_t UserExitRoom = 1004;
inline constexpr std::int16_t ClientDisconnection = 1005;
}  // namespace SystemAction

namespace DisconnectReason {
inline constexpr std::uint8_t Idle = 0;
inline constexpr std::uint8_t Kick = 1;
inline constexpr std::uint8_t Ban = 2;
}  // namespace DisconnectReason

class IOutbound {
public:
    virtual ~IOutbound() = default;
    virtual void Send(SessionId session, const gameserver::Envelope& envelope) = 0;
    // Closes the socket once what is queued for it has been written.
    virtual void Close(SessionId session) = 0;
};

struct RoomSpec {
    std::string name;
    std::string group = "default";
    bool isGame = false;
    bool isHidden = false;
    std::string password;
    std::int16_t maxUsers = 50;
    std::int16_t maxSpectators = 0;
    std::vector<RoomVariable> vars;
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
    ZoneFaults& Faults() { return faults_; }
    ExtensionRegistry& Extensions() { return extensions_; }

    // --- Sessions (called by the socket side) ---------------------------------------------
    void Connected(SessionId session, const std::string& address);
    void Received(SessionId session, const gameserver::Envelope& envelope);
    // The socket is gone (closed by the peer, dropped, or closed by us).
    void Disconnected(SessionId session);
    // Sends the disconnection message with the reason (when given), then closes.
    void Disconnect(SessionId session, std::optional<std::uint8_t> reason);
    bool HasSession(SessionId session) const { return sessions_.count(session) != 0; }
    size_t SessionCount() const { return sessions_.size(); }
    void SetSessionAddress(SessionId session, const std::string& address);

    // --- Accounts and users -----------------------------------------------------------------
    Account* FindAccount(const std::string& userName);
    Account* FindAccountByLogin(const std::string& loginName);
    Account* FindAccountByScreenName(const std::string& screenName);  // case-insensitive
    Account& AddAccount(Account account);  // assigns a user name when it has none
    std::map<std::string, Account>& Accounts() { return accounts_; }
    User* FindUser(std::int32_t id);
    User* FindUserByName(const std::string& userName);
    User* UserOfSession(SessionId session);
    const std::map<std::int32_t, User>& Users() const { return users_; }

    // --- Rooms and groups --------------------------------------------------------------------
    Room* FindRoom(std::int32_t id);
    Room* FindRoomByName(const std::string& name);
    Group* FindGroup(const std::string& name);
    const std::vector<Group>& Groups() const { return groups_; }
    const std::map<std::int32_t, Room>& Rooms() const { return rooms_; }
    std::vector<Room*> RoomsOfGroup(const std::string& group);  // salon room first
    Room& Lobby();
    // Tells the group's subscribers (room add).
    Room& CreateRoom(RoomSpec spec);
    // Tells the group's subscribers and the room's users (room removed).
    void RemoveRoom(std::int32_t roomId);
    // Joins without the request's checks: join reply to the user, enter to the others, count to
    // the group's subscribers.
    void JoinRoom(User& user, Room& room, std::int16_t playerId);
    // Exit to the leaver and the others, count to the subscribers, then "$LRI" when asked.
    void LeaveRoom(User& user, Room& room, bool sendLeaveInfo);
    std::int16_t FreeSeat(const Room& room) const;  // 0 when none

    // --- Variables ---------------------------------------------------------------------------
    // Sets (null deletes) and tells the owner all of them, and those who share a room the public
    // ones.
    void SetUserVariables(User& user, const std::vector<UserVariable>& vars);
    // Tells the room's users and the group's subscribers.
    void SetRoomVariables(Room& room, const std::vector<RoomVariable>& vars);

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
    gameserver::SFSArrayPtr RoomArray(const Room& room) const;
    // The user as seen in a room (player id) by a viewer (the owner also sees private variables).
    gameserver::SFSArrayPtr UserArray(const User& user, const Room* room, const User* viewer) const;
    static gameserver::SFSArrayPtr UserVariableArray(const UserVariable& var);
    static gameserver::SFSArrayPtr RoomVariableArray(const RoomVariable& var);

    // --- Control -------------------------------------------------------------------------------
    // Returns an error text, empty on success.
    std::string SetFault(const Json& fault);
    void ClearFault(const std::string& name);  // "" clears all
    std::string SetState(const Json& request);
    Json Read(const Json& request);
    // A change happened that a waiting test may look for.
    void SetOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }

    const Journal& GetJournal() const { return journal_; }
    ServerClock& Clock() { return clock_; }
    Random& Rng() { return random_; }

    // Request names used by the silence, delay and drop faults for system requests.
    static std::string RequestName(const gameserver::Envelope& envelope);

private:
    struct Session {
        SessionId id = 0;
        std::string address;
        std::string token;
        std::int32_t userId = 0;
        bool closing = false;
        std::deque<std::chrono::steady_clock::time_point> recent;  // flood window
    };
    struct Invitation {
        std::int32_t id = 0;
        std::int32_t inviter = 0;
        std::int32_t invitee = 0;
        std::string roomName;
        ServerClock::TimerId timer = 0;
    };

    void Process(SessionId session, const gameserver::Envelope& envelope);
    void ProcessGuarded(SessionId session, const gameserver::Envelope& envelope);
    void HandleHandshake(Session& session, const gameserver::SFSObject& p);
    void HandleLogin(Session& session, const gameserver::SFSObject& p);
    void HandleLogout(Session& session, User& user);
    void HandleJoin(Session& session, User& user, const gameserver::SFSObject& p);
    void HandleLeave(User& user, const gameserver::SFSObject& p);
    void HandleSubscribe(Session& session, User& user, const gameserver::SFSObject& p);
    void HandleUnsubscribe(Session& session, User& user, const gameserver::SFSObject& p);
    void HandleMessage(User& user, const gameserver::SFSObject& p);
    void HandlePublicMessage(User& user, const gameserver::SFSObject& p);
    void HandlePrivateMessage(User& user, const gameserver::SFSObject& p);
    void HandleAdminMessage(User& user, const gameserver::SFSObject& p);
    void HandleInvite(User& user, const gameserver::SFSObject& p);
    void HandleInvitationReply(Session& session, User& user, const gameserver::SFSObject& p);
    void HandleExtension(User& user, const gameserver::SFSObject& p);

    void LoginSucceeded(Session& session, Account& account,
                        const gameserver::SFSObject& loginParams);
    void LoginFailed(Session& session, std::int16_t code, std::vector<std::string> params,
                     const std::string& why);
    // Takes the user out of every room and the zone, telling everyone who knew the user.
    void RemoveUser(User& user, bool lostSocket);
    std::vector<UserVariable> InitialVariables(const Account& account,
                                               const std::string& platform) const;
    std::string NewGuestScreenName();
    std::string UniqueScreenName(const std::string& wanted);
    // The Facebook and Apple roads: the account, or null after sending the login error.
    Account* SocialAccount(Session& session, const std::string& un,
                           const gameserver::SFSObject& data);
    std::int32_t NextAccountNumber();
    bool SharesRoom(const User& a, const User& b) const;
    bool AtSameTable(const User& a, const User& b) const;
    std::vector<User*> Subscribers(const std::string& group);
    void SendUserCount(const Room& room);
    void ApplyDropAfter(SessionId session, const std::string& stage);
    bool Flooding(Session& session);
    void Log(const std::string& what, const Session* session = nullptr) const;
    void Changed() {
        if (onChange_) onChange_();
    }
    std::string LoadScenarioUnchecked(const Json& scenario);
    void BuildDefaultGroups();
    std::string LoadGroups(const Json& salons);
    std::string LoadAccount(const Json& account);

    ServerClock& clock_;
    Random& random_;
    Journal& journal_;
    IOutbound& outbound_;
    ZoneSettings settings_;
    ZoneFaults faults_;
    ExtensionRegistry extensions_;
    std::map<SessionId, Session> sessions_;
    std::map<std::string, Account> accounts_;  // by user name
    std::map<std::int32_t, User> users_;       // by id
    std::map<std::int32_t, Room> rooms_;
    std::vector<Group> groups_;
    std::map<std::int32_t, Invitation> invitations_;
    std::int32_t nextRoomId_ = 1;
    std::int32_t nextInvitationId_ = 1;
    std::int32_t lobbyId_ = 0;
    std::function<void()> onChange_;
    std::vector<ServerClock::TimerId> delayed_;
};

}  // namespace kolvar::server
