/*
 * Runs the client side of a game server session: typed requests become packets, and incoming
 * messages become model changes and events. The owner calls ProcessEvents on the main thread,
 * which drains the transport and leads each message through HandleItem and HandleMessage to
 * HandleSystem or HandleExtension. Connect moves state_ from Disconnected to Connecting, and the
 * handshake reply moves it to Connected and supplies the token and size settings that later
 * requests use. Send relies on Build to make the envelope and SendEnvelope to encode and queue it.
 * connection_ tags the current connection, so leftovers of an earlier one are dropped.
 */
#include "platform/gameserver/GameServerClient.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <exception>

#include "platform/base/MainThread.h"
#include "platform/gameserver/ErrorMessages.h"
#include "platform/gameserver/LoginHash.h"

namespace kolvar::gameserver {

namespace {

// Values under these keys never reach a log line: passwords and their hashes, tokens, and the
// login name (one sign-in road carries an access token there).
constexpr std::array<std::string_view, 8> kSecretKeys = {
    "pw", "un", "password", "appleIdToken", "tk", "rt", "appleEmail", "appleDisplayName"};

// Sets each well-formed variable of a pushed list on its room or user; the names that changed.
template <typename Target>
std::vector<std::string> ApplyVariables(Target& target, const SFSArrayPtr& list) {
    // Collects names in list order. An entry that is not an array or does not parse is skipped
    // without stopping the rest, and a name that occurs twice in the list is also reported twice.
    std::vector<std::string> changed;
    if (!list) return changed;
    for (size_t i = 0; i < list->Size(); ++i) {
        auto entry = list->GetSFSArray(i);
        if (!entry) continue;
        if (auto variable = Variable::FromArray(*entry)) {
            // The name has to be read before the next line moves the variable into the target.
            changed.push_back(variable->Name());
            target.SetVariable(std::move(*variable));
        }
    }
    return changed;
}

// An exact, case-sensitive match on the whole key.
bool IsSecretKey(std::string_view key) {
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

// Declared ahead because Redacted and RedactedArray call each other. The default depth belongs
// here, since a default argument may be given only once.
SFSObjectPtr Redacted(const SFSObject& object, int depth = 0);

// Array items have no key to match, so this just walks down to the objects inside, where Redacted
// can compare keys. Plain items are copied over as they are.
SFSArrayPtr RedactedArray(const SFSArray& array, int depth) {
    auto out = SFSArray::NewInstance();
    for (const auto& value : array.Items()) {
        if (depth < 32 && value.Type() == SFSDataType::SFSObject) {
            out->AddSFSObject(Redacted(**value.As<SFSObjectPtr>(), depth + 1));
        } else if (depth < 32 && value.Type() == SFSDataType::SFSArray) {
            out->AddSFSArray(RedactedArray(**value.As<SFSArrayPtr>(), depth + 1));
        } else {
            out->Add(value);
        }
    }
    return out;
}

// Builds a new object instead of masking in place, because HandleMessage goes on to process the
// very object it has just logged.
SFSObjectPtr Redacted(const SFSObject& object, int depth) {
    auto out = SFSObject::NewInstance();
    for (const auto& [key, value] : object.Entries()) {
        // The key is tested before the type, so a secret key holding a whole object or array is
        // replaced by one "***" string rather than searched.
        if (IsSecretKey(key)) {
            out->PutUtfString(key, "***");
        } else if (depth < 32 && value.Type() == SFSDataType::SFSObject) {
            out->PutSFSObject(key, Redacted(**value.As<SFSObjectPtr>(), depth + 1));
        } else if (depth < 32 && value.Type() == SFSDataType::SFSArray) {
            out->PutSFSArray(key, RedactedArray(**value.As<SFSArrayPtr>(), depth + 1));
        } else {
            out->Put(key, value);
        }
    }
    return out;
}

// Turns the "dr" byte of a disconnection notice into the reason text that listeners receive. Codes
// above 3 become kUnknown, which is also where the default of 4 used by HandleSystem ends up.
std::string ReasonOf(std::uint8_t code) {
    switch (code) {
        case 0:
            return DisconnectionReason::kIdle;
        case 1:
            return DisconnectionReason::kKick;
        case 2:
            return DisconnectionReason::kBan;
        case 3:
            return DisconnectionReason::kManual;
        default:
            return DisconnectionReason::kUnknown;
    }
}

// "cl" is "platform:version"; a colon inside either part would break that.
std::string ClientDetails(std::string version) {
    // Works on the by-value copy, so the caller's string stays unchanged. Version "1.2:3" gives
    // "C++:1.2 3", leaving a single colon as the separator.
    std::replace(version.begin(), version.end(), ':', ' ');
    return "C++:" + version;
}

// Gives listeners an explicit empty value for a missing object, so they do not have to tell a null
// pointer from an absent one.
EventValue ObjectOrNull(const SFSObjectPtr& object) {
    if (!object) return std::monostate{};
    return object;
}

}  // namespace

// The debug flag lets Debug lines through Write and turns on the message dumps in HandleMessage
// and SendEnvelope.
GameServerClient::GameServerClient(bool debug)
    : debug_(debug), transport_(std::make_unique<Transport>()) {}

// Closes a live connection without emitting any event. The transport is destroyed here explicitly,
// while the other members still exist, instead of at its turn in member destruction.
GameServerClient::~GameServerClient() {
    if (state_ != State::Disconnected) transport_->Close();
    transport_.reset();
}

// Sends a line to the shared log with a prefix, and to the listeners of exactly that level without
// it. Debug lines stop at the first check unless the client was made with debug on.
void GameServerClient::Write(base::LogLevel level, const std::string& text) {
    if (level == base::LogLevel::Debug && !debug_) return;
    base::Log::Write(level, "[gameserver] " + text);
    auto it = logListeners_.find(level);
    if (it == logListeners_.end()) return;
    // Iterates over a copy, because a listener may add or remove log listeners while it runs.
    auto listeners = it->second;
    for (const auto& [id, listener] : listeners) {
        try {
            listener(text);
        } catch (const std::exception& e) {
            // Reported straight to base::Log rather than through Write, which would call the
            // failing listener again and could recurse without end.
            base::Log::Error("[gameserver] log listener failed: ", e.what());
        } catch (...) {
            base::Log::Error("[gameserver] log listener failed");
        }
    }
}

// Starts an attempt and returns at once; the outcome arrives later through ProcessEvents as a
// kConnection event. A refused call or a failed encoding is logged and leaves the state as it was,
// with no event.
void GameServerClient::Connect(const std::string& host, std::uint16_t port,
                               const std::string& zone) {
    assert(base::MainThread::IsMainThread());
    if (state_ != State::Disconnected) {
        Write(base::LogLevel::Warning, "connect refused: already connecting or connected");
        return;
    }
    // The handshake is encoded before any member changes, so a failure here leaves the client
    // cleanly disconnected. It uses default encoder settings, since the compression threshold and
    // size limit come with the reply.
    Envelope handshake{kSystemController, Action::kHandshake, SFSObject::NewInstance()};
    handshake.params->PutUtfString("api", kClientVersion);
    handshake.params->PutUtfString("cl", ClientDetails(applicationVersion_));
    auto packet = PacketEncoder::Encode(handshake);
    if (!packet) {
        Write(base::LogLevel::Error, "cannot encode the handshake: " + packet.error);
        return;
    }
    zone_ = zone;
    // Values negotiated with a previous server must not leak into this session: an old token would
    // spoil the login hash, and an old close reason would be reported for the new connection.
    sessionToken_.clear();
    compressionThreshold_ = 0;
    maxMessageSize_ = 0;
    pendingReason_.clear();
    // A fresh number for every attempt lets ProcessEvents recognise items still queued from an
    // earlier one.
    connection_ = nextConnection_++;
    state_ = State::Connecting;
    Write(base::LogLevel::Debug,
          "connecting to " + host + ":" + std::to_string(port) + ", zone " + zone);
    transport_->Connect(connection_, host, port, connectTimeout_, std::move(packet.value));
}

// Ends the connection at once, but the kConnectionLost event is queued and delivered by the next
// ProcessEvents, so listeners are not called from inside this method. Calling it while
// disconnected does nothing and queues no event.
void GameServerClient::Disconnect() {
    assert(base::MainThread::IsMainThread());
    if (state_ == State::Disconnected) return;
    transport_->Close();
    state_ = State::Disconnected;
    // No item passes the connection check in ProcessEvents while this is 0, so whatever the
    // transport still holds for the closed connection is ignored.
    connection_ = 0;
    localEvents_.push_back(MakeEvent(EventType::kConnectionLost,
                                     {{"reason", std::string(DisconnectionReason::kManual)}}));
}

// Delivers queued local events first, then everything drained from the transport, and returns how
// many it took. The count includes log items and items dropped as stale. drained_ is walked by
// reference, so a listener must not call this method again.
size_t GameServerClient::ProcessEvents() {
    assert(base::MainThread::IsMainThread());
    size_t handled = 0;
    if (!localEvents_.empty()) {
        // Takes the queue out before dispatching, so an event queued by a listener, for instance
        // by calling Disconnect, waits for the next call instead of changing the vector being
        // walked.
        auto events = std::move(localEvents_);
        localEvents_.clear();
        for (auto& event : events) {
            // Disconnect leaves the model alone; it is emptied here, just before the listeners
            // hear of the loss, which matches the order in LoseConnection.
            if (event.Type == EventType::kConnectionLost) model_.Clear();
            Dispatch(event);
            ++handled;
        }
    }
    drained_.clear();
    transport_->Drain(drained_);
    for (auto& item : drained_) {
        ++handled;
        // Log items are handled ahead of the connection check, so lines about a connection that
        // has already ended still reach the log listeners.
        if (item.kind == TransportItem::Kind::Log) {
            auto it = logListeners_.find(item.level);
            if (it != logListeners_.end()) {
                auto listeners = it->second;
                for (const auto& [id, listener] : listeners) {
                    try {
                        listener(item.text);
                    } catch (...) {
                        base::Log::Error("[gameserver] log listener failed");
                    }
                }
            }
            continue;
        }
        // Compared afresh for every item, because a listener may disconnect or reconnect halfway
        // through the batch. With connection_ at 3, an item tagged 2 is dropped, and after a loss
        // the rest of the batch is dropped as well.
        if (item.connection == 0 || item.connection != connection_)
            continue;  // an older connection
        HandleItem(item);
    }
    drained_.clear();
    return handled;
}

// Acts on one item that ProcessEvents has already matched to the current connection.
void GameServerClient::HandleItem(TransportItem& item) {
    switch (item.kind) {
        case TransportItem::Kind::ConnectFailed:
            if (state_ != State::Connecting) return;
            // The state is settled before the event goes out, so a listener can call Connect again
            // straight away without being refused.
            state_ = State::Disconnected;
            connection_ = 0;
            Write(base::LogLevel::Warning, "connection failed: " + item.text);
            Emit(MakeEvent(EventType::kConnection,
                           {{"success", false}, {"errorMessage", item.text}}));
            return;
        case TransportItem::Kind::Closed:
            // A reason announced by the server in a kClientDisconnection message wins over the
            // transport's own text. Such a message must therefore be handled before the Closed
            // item.
            LoseConnection(pendingReason_.empty() ? item.text : pendingReason_);
            return;
        case TransportItem::Kind::Lag:
            Emit(MakeEvent(EventType::kPingPong, {{"lagValue", std::int64_t{item.lagMs}}}));
            return;
        case TransportItem::Kind::Message:
            HandleMessage(item.envelope);
            return;
        // ProcessEvents consumes log items itself; the case is here to keep the switch complete.
        case TransportItem::Kind::Log:
            return;
    }
}

// Common end of an established or pending connection that closed by itself. State, transport and
// model are all reset before the event is emitted, so a listener finds a disconnected client and
// may reconnect at once.
void GameServerClient::LoseConnection(const std::string& reason) {
    state_ = State::Disconnected;
    connection_ = 0;
    transport_->Close();
    model_.Clear();
    Write(base::LogLevel::Info, "connection lost: " + reason);
    Emit(MakeEvent(EventType::kConnectionLost, {{"reason", reason}}));
}

void GameServerClient::HandleMessage(const Envelope& envelope) {
    // The check repeats the one in Write on purpose: it avoids building the redacted copy and its
    // dump for a line that would be thrown away.
    if (debug_) {
        Write(base::LogLevel::Debug, "received c=" + std::to_string(envelope.controller) +
                                         " a=" + std::to_string(envelope.action) + "\n" +
                                         Redacted(*envelope.params)->Dump());
    }
    // System messages are told apart by action, while the extension controller accepts the single
    // action kCallExtension. Anything else is logged and ignored, and the connection stays up.
    if (envelope.controller == kSystemController) {
        HandleSystem(envelope.action, *envelope.params);
    } else if (envelope.controller == kExtensionController &&
               envelope.action == Action::kCallExtension) {
        HandleExtension(*envelope.params);
    } else {
        Write(base::LogLevel::Warning, "message of unknown controller " +
                                           std::to_string(envelope.controller) + " action " +
                                           std::to_string(envelope.action) + " ignored");
    }
}

// Turns a refusal into an event of the given type. "ec" is the error code, and "ep" holds the
// arguments from which ErrorMessage makes the text.
void GameServerClient::EmitError(const char* type, const SFSObject& p) {
    const std::int16_t code = p.GetShort("ec");
    Emit(MakeEvent(type, {{"errorCode", std::int64_t{code}},
                          {"errorMessage", ErrorMessage(code, p.GetUtfStringArray("ep"))}}));
}

// Returns null for missing or malformed data, which callers skip. Callers have to go on with the
// returned room, the one the model hands back, and not with a parsed copy of their own.
RoomPtr GameServerClient::AddRoomFromArray(const SFSArrayPtr& array) {
    if (!array) return nullptr;
    auto room = Room::FromArray(*array);
    if (!room) {
        Write(base::LogLevel::Warning, "malformed room data ignored");
        return nullptr;
    }
    return model_.AddOrUpdateRoom(room);
}

// Finds a user by the plain id first, then by the serialised array. Even a parsed user is looked
// up by its own id, so that listeners get the model's object where there is one. The result is
// null when neither key yields a user.
UserPtr GameServerClient::UserFromWire(const SFSObject& p, const char* idKey,
                                       const char* arrayKey) {
    if (auto id = p.TryGetInt(idKey)) {
        if (auto user = model_.GetUserById(*id)) return user;
    }
    if (auto array = p.GetSFSArray(arrayKey)) {
        if (auto user = User::FromArray(*array)) {
            if (auto known = model_.GetUserById(user->Id())) return known;
            return user;  // not kept: it shares no joined room with us
        }
    }
    return nullptr;
}

void GameServerClient::HandleSystem(std::int16_t action, const SFSObject& p) {
    // The presence of "ec" marks a refusal, whatever its value. The cases below test this flag
    // where a refusal has its own handling.
    const bool error = p.ContainsKey("ec");
    switch (action) {
        case Action::kHandshake: {
            // A handshake reply outside the Connecting state is ignored, so a repeated one cannot
            // replace the token or announce the connection twice.
            if (state_ != State::Connecting) return;
            if (error) {
                const std::int16_t code = p.GetShort("ec");
                // A refused handshake drops the connection before the event is emitted, leaving
                // the client ready for another Connect.
                state_ = State::Disconnected;
                connection_ = 0;
                transport_->Close();
                Emit(MakeEvent(EventType::kConnection,
                               {{"success", false},
                                {"errorCode", std::int64_t{code}},
                                {"errorMessage", ErrorMessage(code, p.GetUtfStringArray("ep"))}}));
                return;
            }
            // The token goes into the password hash of a later login. The threshold and the size
            // limit are applied by SendEnvelope, where a value of zero or less switches the
            // feature off.
            sessionToken_ = p.GetUtfString("tk");
            compressionThreshold_ = p.GetInt("ct");
            maxMessageSize_ = p.GetInt("ms");
            state_ = State::Connected;
            Emit(MakeEvent(EventType::kConnection, {{"success", true}}));
            return;
        }
        case Action::kLogin: {
            if (error) {
                EmitError(EventType::kLoginError, p);
                return;
            }
            // A login starts from an empty model, so rooms and users of an earlier login on the
            // same connection do not linger.
            model_.Clear();
            // The server may answer with a zone name of its own; without one, the requested zone
            // is kept.
            zone_ = p.GetUtfString("zn", zone_);
            auto me = std::make_shared<User>(p.GetInt("id"), p.GetUtfString("un"), true);
            me->SetPrivilegeId(p.GetShort("pi"));
            model_.SetMySelf(me);
            // Takes in the initial room list and records the group of every room that parsed.
            // Malformed entries are skipped by AddRoomFromArray.
            if (auto rooms = p.GetSFSArray("rl")) {
                for (size_t i = 0; i < rooms->Size(); ++i)
                    if (auto room = AddRoomFromArray(rooms->GetSFSArray(i)))
                        model_.AddGroup(room->GroupId());
            }
            Emit(MakeEvent(
                EventType::kLogin,
                {{"zone", zone_}, {"user", me}, {"data", ObjectOrNull(p.GetSFSObject("p"))}}));
            return;
        }
        case Action::kLogout: {
            // The connection stays open after a logout: state_ and sessionToken_ are untouched, so
            // another login can follow without a new handshake.
            model_.Clear();
            Emit(MakeEvent(EventType::kLogout, {{"zone", p.GetUtfString("zn")}}));
            return;
        }
        case Action::kJoinRoom:
        case Action::kQuickJoinGame: {
            if (error || action == Action::kQuickJoinGame) {
                EmitError(EventType::kRoomJoinError, p);
                return;
            }
            auto room = AddRoomFromArray(p.GetSFSArray("r"));
            if (!room) return;
            // The old members are remembered before the list is emptied, because the reply carries
            // the full membership and replaces it.
            auto previous = room->UserList();
            room->ClearUsers();
            room->SetJoined(true);
            if (auto users = p.GetSFSArray("ul")) {
                for (size_t i = 0; i < users->Size(); ++i) {
                    auto entry = users->GetSFSArray(i);
                    if (!entry) continue;
                    auto user = User::FromArray(*entry);
                    if (!user) continue;
                    // Goes on with the object returned by the model, so that a user met in several
                    // rooms is one shared object. Its player id is stored per room, from index 3
                    // of the entry.
                    auto known = model_.AddOrUpdateUser(user);
                    known->SetPlayerId(room->Id(), entry->GetShort(3));
                    room->AddUser(known);
                }
            }
            // Offers the model those who were in the room before but are missing from the new
            // list. With members 1, 2, 3 before and 1, 3, 4 now, only user 2 is passed on. This
            // has to run after the new list is filled in.
            for (const auto& user : previous)
                if (!room->GetUserById(user->Id())) model_.ForgetUserIfUnused(user->Id());
            model_.SetLastJoinedRoom(room);
            Emit(MakeEvent(EventType::kRoomJoin, {{"room", room}}));
            return;
        }
        case Action::kCreateRoom: {
            // A refused creation is only logged; no event tells the listeners.
            if (error) {
                Write(base::LogLevel::Warning,
                      "room creation refused: " +
                          ErrorMessage(p.GetShort("ec"), p.GetUtfStringArray("ep")));
                return;
            }
            if (auto room = AddRoomFromArray(p.GetSFSArray("r")))
                Emit(MakeEvent(EventType::kRoomAdd, {{"room", room}}));
            return;
        }
        case Action::kGenericMessage:
            HandleGenericMessage(p);
            return;
        // Three actions share the room lookup and differ in the fields they read. Refusals and
        // unknown rooms are passed over silently, and a successful change raises no event here.
        case Action::kChangeRoomName:
        case Action::kChangeRoomPassword:
        case Action::kChangeRoomCapacity: {
            if (error) return;
            auto room = model_.GetRoomById(p.GetInt("r"));
            if (!room) return;
            if (action == Action::kChangeRoomName) room->SetName(p.GetUtfString("n"));
            if (action == Action::kChangeRoomPassword) room->SetPasswordProtected(p.GetBool("p"));
            if (action == Action::kChangeRoomCapacity) {
                room->SetMaxUsers(static_cast<std::int16_t>(p.GetInt("u")));
                room->SetMaxSpectators(static_cast<std::int16_t>(p.GetInt("s")));
            }
            return;
        }
        case Action::kSetRoomVariables: {
            auto room = model_.GetRoomById(p.GetInt("r"));
            if (!room) {
                Write(base::LogLevel::Debug,
                      "variables of unknown room " + std::to_string(p.GetInt("r")) + " ignored");
                return;
            }
            // The event goes out after the variables are applied, so listeners read the new values
            // from the room. It is emitted even when no entry was usable, with an empty
            // changedVars.
            const std::vector<std::string> changed = ApplyVariables(*room, p.GetSFSArray("vl"));
            Emit(MakeEvent(EventType::kRoomVariablesUpdate,
                           {{"room", room}, {"changedVars", changed}}));
            return;
        }
        case Action::kSetUserVariables: {
            auto user = model_.GetUserById(p.GetInt("u"));
            if (!user) {
                Write(base::LogLevel::Debug,
                      "variables of unknown user " + std::to_string(p.GetInt("u")) + " ignored");
                return;
            }
            const std::vector<std::string> changed = ApplyVariables(*user, p.GetSFSArray("vl"));
            Emit(MakeEvent(EventType::kUserVariablesUpdate,
                           {{"user", user}, {"changedVars", changed}}));
            return;
        }
        case Action::kSubscribeRoomGroup: {
            if (error) {
                EmitError(EventType::kRoomGroupSubscribeError, p);
                return;
            }
            const std::string group = p.GetUtfString("g");
            model_.AddGroup(group);
            // Gathers only the rooms that parsed, so newRooms has no null entries and may be
            // empty.
            std::vector<RoomPtr> rooms;
            if (auto list = p.GetSFSArray("rl")) {
                for (size_t i = 0; i < list->Size(); ++i)
                    if (auto room = AddRoomFromArray(list->GetSFSArray(i))) rooms.push_back(room);
            }
            Emit(MakeEvent(EventType::kRoomGroupSubscribe,
                           {{"groupId", group}, {"newRooms", rooms}}));
            return;
        }
        case Action::kUnsubscribeRoomGroup: {
            if (error) {
                EmitError(EventType::kRoomGroupUnsubscribeError, p);
                return;
            }
            const std::string group = p.GetUtfString("g");
            model_.RemoveGroup(group);
            Emit(MakeEvent(EventType::kRoomGroupUnsubscribe, {{"groupId", group}}));
            return;
        }
        case Action::kSpectatorToPlayer:
        case Action::kPlayerToSpectator: {
            if (error) return;
            auto room = model_.GetRoomById(p.GetInt("r"));
            auto user = room ? room->GetUserById(p.GetInt("u")) : nullptr;
            if (!room || !user) return;
            const bool toPlayer = action == Action::kSpectatorToPlayer;
            // A player id of -1 marks the user as a spectator in this room; a move to player takes
            // the id sent by the server.
            user->SetPlayerId(room->Id(), toPlayer ? p.GetShort("p") : std::int16_t{-1});
            // One person moves between two counters, so they change in opposite directions. With 3
            // users and 2 spectators, a move to player gives 4 and 1, and a move to spectator
            // gives 2 and 3. Clamping at 0 keeps a stale count from going negative.
            const std::int16_t step = toPlayer ? 1 : -1;
            room->SetUserCount(static_cast<std::int16_t>(std::max(0, room->UserCount() + step)));
            room->SetSpectatorCount(
                static_cast<std::int16_t>(std::max(0, room->SpectatorCount() - step)));
            return;
        }
        case Action::kPingPong:
            return;  // answered on the network thread
        case Action::kInviteUsers: {
            auto invitation = std::make_shared<Invitation>();
            invitation->id = p.GetInt("ii");
            // May be null when the message identifies no user, so listeners have to check the
            // inviter. The params, by contrast, are replaced by an empty object when missing.
            invitation->inviter = UserFromWire(p, "ui", "u");
            invitation->invitee = model_.MySelf();
            invitation->secondsForAnswer = p.GetShort("t");
            invitation->params = p.GetSFSObject("p");
            if (!invitation->params) invitation->params = SFSObject::NewInstance();
            Emit(MakeEvent(EventType::kInvitation, {{"invitation", invitation}}));
            return;
        }
        case Action::kInvitationReply: {
            if (error) {
                EmitError(EventType::kInvitationReplyError, p);
                return;
            }
            Emit(MakeEvent(EventType::kInvitationReply,
                           {{"invitee", UserFromWire(p, "ui", "u")},
                            {"reply", std::int64_t{p.GetByte("ri")}},
                            {"data", ObjectOrNull(p.GetSFSObject("p"))}}));
            return;
        }
        case Action::kUserEnterRoom: {
            auto room = model_.GetRoomById(p.GetInt("r"));
            auto entry = p.GetSFSArray("u");
            auto user = entry ? User::FromArray(*entry) : nullptr;
            if (!room || !user) {
                Write(base::LogLevel::Debug, "user entering an unknown room ignored");
                return;
            }
            // In a joined room the newcomer is entered in the model and the member list. For a
            // room that is merely known, a user the model already has is reused; otherwise the
            // parsed object serves this event and is stored in neither place.
            if (room->IsJoined()) {
                user = model_.AddOrUpdateUser(user);
                room->AddUser(user);
            } else if (auto known = model_.GetUserById(user->Id())) {
                user = known;
            }
            // entry cannot be null here, since user is built from it and a null user has already
            // returned.
            user->SetPlayerId(room->Id(), entry->GetShort(3));
            Emit(MakeEvent(EventType::kUserEnterRoom, {{"user", user}, {"room", room}}));
            return;
        }
        case Action::kUserCountChange: {
            if (auto room = model_.GetRoomById(p.GetInt("r"))) {
                room->SetUserCount(p.GetShort("uc"));
                room->SetSpectatorCount(p.GetShort("sc"));
            }
            return;
        }
        case Action::kUserLost: {
            auto user = model_.GetUserById(p.GetInt("u"));
            if (!user) return;
            // Removes the user from every joined room first and emits afterwards, one event per
            // room left. Listeners thus see the final state, not a half-finished removal.
            std::vector<RoomPtr> left;
            for (const auto& room : model_.GetJoinedRooms()) {
                if (room->RemoveUser(user->Id())) {
                    user->ForgetRoom(room->Id());
                    left.push_back(room);
                }
            }
            // Our own user stays in the model even when reported lost, since MySelf is what Build
            // checks to decide whether we are logged in.
            if (user != model_.MySelf()) model_.RemoveUser(user->Id());
            for (const auto& room : left)
                Emit(MakeEvent(EventType::kUserExitRoom, {{"user", user}, {"room", room}}));
            return;
        }
        case Action::kRoomLost: {
            auto room = model_.GetRoomById(p.GetInt("r"));
            if (!room) return;
            // The local shared pointer keeps the room alive after its removal, so the event can
            // still carry it.
            model_.RemoveRoom(room->Id());
            Emit(MakeEvent(EventType::kRoomRemove, {{"room", room}}));
            return;
        }
        case Action::kUserExitRoom: {
            auto room = model_.GetRoomById(p.GetInt("r"));
            if (!room) return;
            const std::int32_t id = p.GetInt("u");
            // The room's own list is asked first, then the whole model, which also covers a user
            // who is known but not listed in this room.
            auto user = room->GetUserById(id);
            if (!user) user = model_.GetUserById(id);
            if (!user) {
                Write(base::LogLevel::Debug,
                      "unknown user leaving room " + room->Name() + " ignored");
                return;
            }
            // When we leave, the model handles the room as a whole. When someone else leaves, just
            // that user is taken out, and the model may then forget them if nothing else refers to
            // them.
            if (user == model_.MySelf()) {
                model_.LeaveRoom(room);
            } else {
                room->RemoveUser(id);
                user->ForgetRoom(room->Id());
                model_.ForgetUserIfUnused(id);
            }
            Emit(MakeEvent(EventType::kUserExitRoom, {{"user", user}, {"room", room}}));
            return;
        }
        case Action::kClientDisconnection:
            // Only remembers the reason; the connection is reported lost when the Closed item
            // arrives. A missing "dr" reads as 4, which ReasonOf maps to kUnknown.
            pendingReason_ = ReasonOf(p.GetByte("dr", 4));
            return;
        case Action::kReconnectionFailure:
            return;
        default:
            Write(base::LogLevel::Warning,
                  "unknown system action " + std::to_string(action) + " ignored");
            return;
    }
}

// Sorts chat-like messages by the byte "t" into public, private and administrator events. A
// missing type reads as 255.
void GameServerClient::HandleGenericMessage(const SFSObject& p) {
    const std::uint8_t type = p.GetByte("t", 255);
    const std::string message = p.GetUtfString("m");
    const EventValue data = ObjectOrNull(p.GetSFSObject("p"));
    switch (type) {
        case MessageType::kPublic: {
            auto room = model_.GetRoomById(p.GetInt("r"));
            // Looks in the room first and then in the whole model. The event is emitted even if
            // room or sender stays null, so listeners must check both.
            UserPtr sender = room ? room->GetUserById(p.GetInt("u")) : nullptr;
            if (!sender) sender = model_.GetUserById(p.GetInt("u"));
            Emit(MakeEvent(
                EventType::kPublicMessage,
                {{"room", room}, {"sender", sender}, {"message", message}, {"data", data}}));
            return;
        }
        case MessageType::kPrivate:
            Emit(MakeEvent(
                EventType::kPrivateMessage,
                {{"sender", UserFromWire(p, "u", "sd")}, {"message", message}, {"data", data}}));
            return;
        case MessageType::kAdmin:
            Emit(MakeEvent(
                EventType::kAdminMessage,
                {{"sender", UserFromWire(p, "u", "sd")}, {"message", message}, {"data", data}}));
            return;
        default:
            Write(base::LogLevel::Debug, "message of type " + std::to_string(type) + " ignored");
            return;
    }
}

// Passes a server extension's answer to the listeners without interpreting its command or params.
void GameServerClient::HandleExtension(const SFSObject& p) {
    std::map<std::string, EventValue, std::less<>> params;
    params["cmd"] = p.GetUtfString("c");
    params["params"] = ObjectOrNull(p.GetSFSObject("p"));
    if (auto roomId = p.TryGetInt("r")) {
        // The room id is given whenever the message carries one, but "room" is added only if the
        // model knows that room. Listeners have to test for the key before using it.
        params["sourceRoom"] = std::int64_t{*roomId};
        if (auto room = model_.GetRoomById(*roomId)) params["room"] = room;
    }
    Emit(Event(EventType::kExtensionResponse, std::move(params)));
}

// Calls the listeners of the event's type in the order they were added. An exception from one is
// logged and does not keep the others from running.
void GameServerClient::Dispatch(const Event& event) {
    auto it = listeners_.find(event.Type);
    if (it == listeners_.end() || it->second.empty()) return;
    const auto listeners = it->second;  // listeners may add or remove listeners
    const std::uint64_t generation = listenerGeneration_;
    for (const auto& [id, listener] : listeners) {
        // The loop walks a copy, which RemoveAllEventListeners cannot empty. The changed
        // generation tells it to stop, so no listener runs after such a call. Removing a single
        // listener does not change it, so one removed during a dispatch still gets the current
        // event.
        if (listenerGeneration_ != generation) return;
        try {
            listener(event);
        } catch (const std::exception& e) {
            base::Log::Error("[gameserver] listener of ", event.Type, " failed: ", e.what());
        } catch (...) {
            base::Log::Error("[gameserver] listener of ", event.Type, " failed");
        }
    }
}

// The returned id is needed, along with the same type, to remove the listener. Event and log
// listeners draw from one counter, so their ids do not collide.
int GameServerClient::AddEventListener(const std::string& type, Listener listener) {
    const int id = nextListenerId_++;
    listeners_[type].emplace_back(id, std::move(listener));
    return id;
}

// An unknown type or id is ignored, so removing a listener twice does no harm.
void GameServerClient::RemoveEventListener(const std::string& type, int id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
}

void GameServerClient::RemoveAllEventListeners() {
    listeners_.clear();
    // Stops any Dispatch loop in progress, including outer ones when events are nested.
    ++listenerGeneration_;
}

int GameServerClient::AddLogListener(base::LogLevel level, LogListener listener) {
    const int id = nextListenerId_++;
    logListeners_[level].emplace_back(id, std::move(listener));
    return id;
}

void GameServerClient::RemoveLogListener(base::LogLevel level, int id) {
    auto it = logListeners_.find(level);
    if (it == logListeners_.end()) return;
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
}

// Encodes the ping packet once here and hands the finished bytes to the transport together with
// the interval and sample count. Measurements come back as Lag items, which HandleItem emits as
// kPingPong events.
void GameServerClient::EnableLagMonitor(bool enabled, std::chrono::milliseconds interval,
                                        size_t samples) {
    lagMonitor_ = enabled;
    if (!enabled) {
        transport_->StopLagMonitor();
        return;
    }
    auto ping = PacketEncoder::Encode(
        Envelope{kSystemController, Action::kPingPong, SFSObject::NewInstance()});
    transport_->StartLagMonitor(interval, samples, std::move(ping.value));
}

// Translates a request into its wire envelope. Returns nullopt, after logging why, when the
// request makes no sense in the present state. description is set before any such check, so it can
// be used in log lines on either path.
std::optional<Envelope> GameServerClient::Build(const Request& request, std::string& description) {
    auto p = SFSObject::NewInstance();
    // Captures p by reference, but the envelope receives its own shared pointer to the same object
    // that the branches fill in.
    auto system = [&p](std::int16_t action) { return Envelope{kSystemController, action, p}; };
    // Leaves "p" out altogether when there are no params. The extension branch does not use this,
    // because it sends an empty object instead.
    auto putParams = [&p](const SFSObjectPtr& params) {
        if (params) p->PutSFSObject("p", params);
    };
    return std::visit(
        [&](const auto& r) -> std::optional<Envelope> {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, LoginRequest>) {
                description = "login";
                // MySelf is set by a successful login reply, so a second login sent before that
                // reply arrives is not stopped here.
                if (model_.MySelf()) {
                    Write(base::LogLevel::Warning, "login refused: already logged in");
                    return std::nullopt;
                }
                p->PutUtfString("zn", r.zoneName.empty() ? zone_ : r.zoneName);
                p->PutUtfString("un", r.userName);
                // The hash mixes in the token from the handshake, so a login can only be built
                // usefully once the client is Connected, which Send makes sure of.
                p->PutUtfString("pw", LoginPasswordHash(sessionToken_, r.password));
                putParams(r.params);
                return system(Action::kLogin);
            } else if constexpr (std::is_same_v<T, LogoutRequest>) {
                description = "logout";
                return system(Action::kLogout);
            } else if constexpr (std::is_same_v<T, ExtensionRequest>) {
                description = "extension " + r.command;
                // Before the login the server ignores it, and counts it against the few packets
                // it takes from a peer that has not signed in.
                if (!model_.MySelf()) {
                    Write(base::LogLevel::Warning,
                          "request " + description + " dropped: not logged in");
                    return std::nullopt;
                }
                p->PutUtfString("c", r.command);
                // -1 stands for a request that is not tied to a room.
                p->PutInt("r", r.room ? r.room->Id() : -1);
                p->PutSFSObject("p", r.params ? r.params : SFSObject::NewInstance());
                return Envelope{kExtensionController, Action::kCallExtension, p};
            } else if constexpr (std::is_same_v<T, JoinRoomRequest>) {
                description = "join room " + r.roomName;
                p->PutUtfString("n", r.roomName);
                return system(Action::kJoinRoom);
            } else if constexpr (std::is_same_v<T, LeaveRoomRequest>) {
                description = "leave room";
                if (r.room) p->PutInt("r", r.room->Id());
                return system(Action::kLeaveRoom);
            } else if constexpr (std::is_same_v<T, SubscribeRoomGroupRequest>) {
                description = "subscribe group " + r.groupId;
                p->PutUtfString("g", r.groupId);
                return system(Action::kSubscribeRoomGroup);
            } else if constexpr (std::is_same_v<T, UnsubscribeRoomGroupRequest>) {
                description = "unsubscribe group " + r.groupId;
                p->PutUtfString("g", r.groupId);
                return system(Action::kUnsubscribeRoomGroup);
            } else if constexpr (std::is_same_v<T, InviteUsersRequest>) {
                description = "invite users";
                std::vector<std::int32_t> ids;
                // Null invitees are skipped; if none remain, the request still goes out with an
                // empty list.
                for (const auto& user : r.invitees)
                    if (user) ids.push_back(user->Id());
                p->PutIntArray("iu", std::move(ids));
                p->PutShort("t", r.secondsForAnswer);
                putParams(r.params);
                return system(Action::kInviteUsers);
            } else if constexpr (std::is_same_v<T, InvitationReplyRequest>) {
                description = "invitation reply";
                if (!r.invitation) {
                    Write(base::LogLevel::Warning, "invitation reply refused: no invitation");
                    return std::nullopt;
                }
                p->PutInt("i", r.invitation->id);
                p->PutByte("r", r.reply);
                putParams(r.params);
                return system(Action::kInvitationReply);
            } else if constexpr (std::is_same_v<T, PublicMessageRequest>) {
                description = "public message";
                // Without an explicit room the message goes to the last one joined, and it is
                // refused if there is none.
                auto room = r.room ? r.room : model_.GetLastJoinedRoom();
                if (!room) {
                    Write(base::LogLevel::Warning, "public message refused: no room");
                    return std::nullopt;
                }
                p->PutByte("t", MessageType::kPublic);
                p->PutInt("r", room->Id());
                p->PutInt("u", model_.MySelf() ? model_.MySelf()->Id() : -1);
                p->PutUtfString("m", r.message);
                putParams(r.params);
                return system(Action::kGenericMessage);
            } else if constexpr (std::is_same_v<T, PrivateMessageRequest>) {
                description = "private message";
                p->PutByte("t", MessageType::kPrivate);
                p->PutInt("rc", r.recipientId);
                p->PutUtfString("m", r.message);
                putParams(r.params);
                return system(Action::kGenericMessage);
            } else {
                // Makes the compiler reject a new Request alternative that has no branch of its
                // own, instead of sending it as an administrator message.
                static_assert(std::is_same_v<T, AdminMessageRequest>);
                description = "administrator message";
                p->PutByte("t", MessageType::kAdmin);
                p->PutInt("rm", r.recipientMode);
                p->PutUtfString("m", r.message);
                putParams(r.params);
                return system(Action::kGenericMessage);
            }
        },
        request);
}

// Requests are not held back for later: anything sent before the handshake reply has arrived is
// dropped with a warning. The caller gets no result, so failures show up in the log alone.
void GameServerClient::Send(const Request& request) {
    assert(base::MainThread::IsMainThread());
    if (state_ != State::Connected) {
        Write(base::LogLevel::Warning, "request dropped: not connected");
        return;
    }
    std::string description;
    auto envelope = Build(request, description);
    if (!envelope) return;
    SendEnvelope(*envelope, description);
}

void GameServerClient::SendEnvelope(const Envelope& envelope, const std::string& description) {
    // Settings are built anew from the handshake values for every request. With a threshold of
    // 1024, a payload of 1024 bytes goes out plain and one of 1025 is compressed; the size limit
    // is then checked against the compressed size.
    EncoderSettings settings;
    if (compressionThreshold_ > 0)
        settings.compressionThreshold = static_cast<size_t>(compressionThreshold_);
    if (maxMessageSize_ > 0) settings.maxPayloadSize = static_cast<size_t>(maxMessageSize_);
    auto packet = PacketEncoder::Encode(envelope, settings);
    if (!packet) {
        Write(base::LogLevel::Error, "request " + description + " failed: " + packet.error);
        return;
    }
    // Logged after encoding has succeeded, so a request that could not be encoded is not shown as
    // being sent.
    if (debug_)
        Write(base::LogLevel::Debug,
              "sending " + description + "\n" + Redacted(*envelope.params)->Dump());
    // A full writer queue loses this one request and leaves the connection open; nothing is
    // retried.
    if (!transport_->Write(std::move(packet.value)))
        Write(base::LogLevel::Error,
              "request " + description + " dropped: the writer queue is full");
}

}  // namespace kolvar::gameserver
