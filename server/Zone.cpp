/*
 * Keeps the zone's sessions, logged-in users and group subscriptions in memory and moves requests
 * and replies between sockets and the areas. A request runs through Received, ProcessGuarded and
 * Process, which picks a registered system handler or an extension command; replies built by the
 * Send helpers leave through SendToSession, which journals them. A session points to its user by
 * id, with 0 before login, and AddUser, NoteSubscription and RemoveUser keep the lookup tables in
 * step with the users. Faults from SetFault can swallow, delay, replace or cut off this traffic.
 * LoadScenario rebuilds everything except the open sessions.
 */
#include "server/Zone.h"

#include <set>

#include "platform/base/Log.h"
#include "server/accounts/AccountJson.h"

namespace kolvar::server {

using base::Log;
using gameserver::Envelope;
using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

// Looks at plain ASCII digits only, so signs, spaces and an empty text all give false.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Null params become an empty object, so an envelope built here has an object to write into and
// read from.
Envelope MakeEnvelope(std::uint8_t controller, std::int16_t action, SFSObjectPtr params) {
    Envelope e;
    e.controller = controller;
    e.action = action;
    e.params = params ? std::move(params) : SFSObject::NewInstance();
    return e;
}

}  // namespace

Envelope SystemEnvelope(std::int16_t action, SFSObjectPtr params) {
    return MakeEnvelope(gameserver::kSystemController, action, std::move(params));
}

// Uses up one application of a fault and tells whether it applies. A negative count never runs
// down, so -1 means until cleared; a count of 2 gives true, true, then false. Callers remove the
// fault themselves once the count reaches 0.
bool ZoneFaults::Counted::Take() {
    if (remaining == 0) return false;
    if (remaining > 0) --remaining;
    return true;
}

// The areas register their system requests as they are built, so systemHandlers_ comes first.
Zone::Zone(ServerClock& clock, Random& random, Journal& journal, IOutbound& outbound)
    : clock_(clock),
      random_(random),
      journal_(journal),
      outbound_(outbound),
      rooms_(*this),
      variables_(*this),
      login_(*this),
      messages_(*this),
      invitations_(*this) {
    // Neither of these two requests needs a login, so their handlers work from the session alone
    // and leave the request's user untouched, which is null before login.
    OnSystemRequest(Action::kPingPong, false, [this](SystemRequest& r) {
        SendToSession(r.session.id, SystemEnvelope(Action::kPingPong, nullptr));
    });
    OnSystemRequest(Action::kManualDisconnection, false,
                    [this](SystemRequest& r) { Disconnect(r.session.id, std::nullopt); });
    Reset();
}

// The scheduled callbacks capture this, so one that fired after destruction would run on a dead
// zone.
Zone::~Zone() {
    for (auto id : delayed_) clock_.Cancel(id);
}

// One handler per action: registering the same action again replaces the earlier entry. With
// needsLogin false the handler also runs for sessions without a user and must cope with a null
// user.
void Zone::OnSystemRequest(std::int16_t action, bool needsLogin, SystemHandler handler) {
    systemHandlers_[action] = SystemEntry{needsLogin, std::move(handler)};
}

// ---------------------------------------------------------------------------------------------
// Scenario

std::string Zone::LoadAccount(const Json& a) {
    // Returns an error text, or an empty one once the account is added. An account that is refused
    // here leaves the account table as it was.
    if (!a.is_object()) return "an account must be an object";
    Account account;
    account.privilege = a.value("isGuest", false) ? kPrivilegeGuest : kPrivilegeMember;
    // The scenario's new-account defaults go in before ReadAccountJson, so whatever that sets from
    // the JSON wins. This is why the settings must be loaded before the accounts.
    account.chips = settings_.newAccountChips;
    account.puv = settings_.newAccountPuv;
    ReadAccountJson(a, account);
    // "123456789" passes, while "0123", "12a" and any ten-digit name are refused. An empty name
    // skips this test.
    if (!account.userName.empty() &&
        (!AllDigits(account.userName) || account.userName.size() > 9 || account.userName[0] == '0'))
        return "user name must be up to 9 digits without a leading zero: " + account.userName;
    if (FindAccount(account.userName)) return "repeated user name " + account.userName;
    // A scenario may give one ban in short, dated now.
    if (a.contains("ban") && a["ban"].is_object()) {
        // Added to whatever bans ReadAccountJson has already put in the account, not in place of
        // them.
        Ban ban;
        ban.reason = a["ban"].value("reason", "");
        ban.endUnix = a["ban"].value("end", std::int64_t{0});
        ban.dateUnix = clock_.UnixSeconds();
        account.bans.push_back(ban);
    }
    // A member without a screen name takes its login name. If that is empty too, the step after
    // AddAccount falls back to the user name, and a guest gets a generated name there.
    if (account.screenName.empty() && !account.isGuest) account.screenName = account.loginName;
    // The local account is moved from here on, so later steps must use the returned reference,
    // which is the stored account.
    Account& added = AddAccount(std::move(account));
    if (added.screenName.empty())
        accounts_.SetScreenName(
            added, added.isGuest ? accounts_.NewGuestScreenName(random_) : added.userName);
    return {};
}

// Wraps the real loader because reading a JSON value of the wrong type throws midway, after the
// old state is already cleared. The second call, with an empty object, clears again and builds the
// defaults, so the zone stays usable while the caller gets the error text.
std::string Zone::LoadScenario(const Json& scenario) {
    try {
        return LoadScenarioUnchecked(scenario);
    } catch (const std::exception& e) {
        // A value of the wrong type: start from the default scenario rather than half of this one.
        LoadScenarioUnchecked(Json::object());
        return std::string("scenario: ") + e.what();
    }
}

std::string Zone::LoadScenarioUnchecked(const Json& scenario) {
    // A value that is not an object is refused before anything is cleared, so the running zone
    // goes on unchanged. Errors found further down come after the clearing and leave the new state
    // in place.
    if (!scenario.is_object()) return "a scenario is a JSON object";
    // Everything goes, sockets stay: connected sessions start over before their login.
    for (auto& [id, session] : sessions_) session.userId = 0;
    // Invitations are dropped while the users still exist; the user tables are emptied a few steps
    // later.
    invitations_.Reset();
    // The sessions survive the reload, so a delayed request from before it would still find its
    // session and be handled against the new scenario.
    for (auto id : delayed_) clock_.Cancel(id);
    delayed_.clear();
    users_.clear();
    userIds_.clear();
    subscribers_.clear();
    accounts_.Clear();
    faults_ = ZoneFaults{};
    // The picture base is the one setting that does not come from the scenario, so it is carried
    // across the reset to defaults.
    const std::string pictureBase = settings_.pictureBase;
    settings_ = ZoneSettings{};
    settings_.pictureBase = pictureBase;

    // Each value falls back to the default just restored, never to what the previous scenario had
    // set.
    settings_.zoneName = scenario.value("zone", settings_.zoneName);
    settings_.compressionThreshold =
        scenario.value("compressionThreshold", settings_.compressionThreshold);
    settings_.maxMessageSize = scenario.value("maxMessageSize", settings_.maxMessageSize);
    settings_.floodLimitPerSecond = scenario.value("floodLimit", settings_.floodLimitPerSecond);
    settings_.guestNameLogins = scenario.value("guestNameLogins", true);
    if (scenario.contains("newAccount") && scenario["newAccount"].is_object()) {
        const Json& n = scenario["newAccount"];
        settings_.newAccountChips = n.value("chips", settings_.newAccountChips);
        if (n.contains("puv") && n["puv"].is_object()) settings_.newAccountPuv = n["puv"];
    }
    // Comes after the newAccount block on purpose of order: when both are given, this replaces the
    // whole "puv" object from there rather than merging with it.
    if (scenario.value("firstLoginPages", false))
        settings_.newAccountPuv = Json{{"ua", 0}, {"an", 0}};
    if (scenario.contains("minVersion") && scenario["minVersion"].is_number_integer())
        settings_.minVersion = scenario["minVersion"].get<std::int64_t>();
    settings_.updateUrl = scenario.value("updateUrl", settings_.updateUrl);
    if (scenario.contains("ar")) settings_.adSettings = scenario["ar"];
    if (scenario.contains("facebookTokens") && scenario["facebookTokens"].is_object())
        settings_.facebookTokens = scenario["facebookTokens"];
    if (scenario.contains("appleTokens") && scenario["appleTokens"].is_object())
        settings_.appleTokens = scenario["appleTokens"];

    rooms_.Reset(scenario.value("isUpdate", false));

    std::string error;
    if (scenario.contains("salons"))
        error = rooms_.LoadGroups(scenario["salons"]);
    else
        rooms_.BuildDefaultGroups();
    // Accounts are read only when the groups loaded without error. Loading stops at the first bad
    // account; the ones before it stay, and its error text is returned.
    if (error.empty() && scenario.contains("accounts")) {
        if (!scenario["accounts"].is_array())
            error = "accounts must be an array";
        else
            for (const auto& a : scenario["accounts"]) {
                error = LoadAccount(a);
                if (!error.empty()) break;
            }
    }
    // The scenario is stored before the hooks run because they are handed the stored copy. Both
    // steps happen even when error is set, so the extensions also start over whenever the zone has
    // been cleared.
    scenario_ = scenario;
    for (const auto& hook : extensions_.ScenarioHooks()) hook(*this, scenario_);
    Changed();
    return error;
}

// ---------------------------------------------------------------------------------------------
// Users

User* Zone::FindUser(std::int32_t id) {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &it->second;
}

// Goes through the name index and then the user table, so a name left in the index without a user
// gives null rather than a stale entry.
User* Zone::FindUserByName(const std::string& userName) {
    auto it = userIds_.find(userName);
    return it == userIds_.end() ? nullptr : FindUser(it->second);
}

// Gives null for an unknown session, for one that has not logged in (userId 0) and for one whose
// user is already gone. Callers treat all three as not logged in.
User* Zone::UserOfSession(SessionId session) {
    auto it = sessions_.find(session);
    if (it == sessions_.end() || it->second.userId == 0) return nullptr;
    return FindUser(it->second.userId);
}

ZoneSession* Zone::FindSession(SessionId session) {
    auto it = sessions_.find(session);
    return it == sessions_.end() ? nullptr : &it->second;
}

// Adding a user under an id already in use replaces the old one. The old name leaves the index
// first: if user 7 was "100" and comes back as "200", "100" must no longer lead to user 7.
User& Zone::AddUser(User user) {
    if (User* old = FindUser(user.id)) userIds_.erase(old->name);
    const std::int32_t id = user.id;
    userIds_[user.name] = id;
    return users_.insert_or_assign(id, std::move(user)).first->second;
}

// The index only narrows the search; the user's own groups decide. An id whose user has left, or
// who no longer lists the group, is skipped.
std::vector<User*> Zone::Subscribers(const std::string& group) {
    std::vector<User*> out;
    auto it = subscribers_.find(group);
    if (it == subscribers_.end()) return out;
    for (auto id : it->second)
        if (User* user = FindUser(id); user && user->groups.count(group)) out.push_back(user);
    return out;
}

// Updates only the index from group to user ids; the user's own group list is the caller's to
// change. A group whose last subscriber leaves is erased, so the map holds no empty sets after a
// removal.
void Zone::NoteSubscription(const User& user, const std::string& group, bool subscribed) {
    if (subscribed) {
        subscribers_[group].insert(user.id);
        return;
    }
    auto it = subscribers_.find(group);
    if (it == subscribers_.end()) return;
    it->second.erase(user.id);
    if (it->second.empty()) subscribers_.erase(it);
}

// Takes a user out of the zone in a fixed order: logout hooks while everything is still intact,
// then the rooms, the invitations, the notices to others, and last the lookup tables. Only a lost
// socket produces the kUserLost notices.
void Zone::RemoveUser(User& user, bool lostSocket) {
    const std::int32_t userId = user.id;
    // A hook may itself remove the user, which would leave the reference passed in dangling. The
    // user is therefore looked up again by id before each hook and once more after the last.
    for (const auto& hook : extensions_.LogoutHooks()) {
        User* still = FindUser(userId);
        if (still) hook(*this, *still);
    }
    User* u = FindUser(userId);
    if (!u) return;
    // Who knew the user, before the rooms forget it.
    std::set<std::int32_t> knew;
    // Collected now because leaving the rooms empties the occupant lists this reads. Crowd rooms
    // are passed over, and the set makes sure that someone who shares two rooms with the user gets
    // one notice, not two.
    for (auto roomId : u->rooms)
        if (Room* room = FindRoom(roomId); room && !room->crowd)
            for (const auto& o : room->occupants)
                if (o.userId != userId) knew.insert(o.userId);
    // A copy, since LeaveRoom can change the user's room list during the loop.
    const auto rooms = u->rooms;
    for (auto roomId : rooms)
        if (Room* room = FindRoom(roomId)) LeaveRoom(*u, *room, false);
    invitations_.ForgetUser(userId);
    if (lostSocket) {
        auto p = SFSObject::NewInstance();
        p->PutInt("u", userId);
        for (auto id : knew)
            if (User* other = FindUser(id)) SendSystem(*other, Action::kUserLost, p);
    }
    // Looked up once more because the steps above call into other areas. NoteSubscription changes
    // only the index, so walking the user's groups here stays valid, and the name must leave
    // userIds_ while the user that owns the string still exists.
    if (auto it = users_.find(userId); it != users_.end()) {
        for (const auto& group : it->second.groups) NoteSubscription(it->second, group, false);
        userIds_.erase(it->second.name);
        users_.erase(it);
    }
}

// The order of the elements is the format: id, name, privilege, player id, variables. The player
// id is 0 without a room or when the user is not in it.
SFSArrayPtr Zone::UserArray(const User& user, const Room* room, const User* viewer) const {
    auto a = SFSArray::NewInstance();
    a->AddInt(user.id);
    a->AddUtfString(user.name);
    a->AddShort(user.privilege);
    std::int16_t playerId = 0;
    if (room)
        if (const Occupant* o = room->Find(user.id)) playerId = o->playerId;
    a->AddShort(playerId);
    // Private variables go only to the user they belong to; a null viewer gets the public ones.
    const bool owner = viewer && viewer->id == user.id;
    auto vars = SFSArray::NewInstance();
    for (const auto& v : user.vars)
        if (owner || !v.isPrivate) vars->AddSFSArray(VariableArea::UserVariableArray(v));
    a->AddSFSArray(vars);
    return a;
}

// ---------------------------------------------------------------------------------------------
// Sending

void Zone::SendToSession(SessionId sessionId, const Envelope& envelope) {
    // Messages to session 0, to an unknown session or to one being closed are dropped here without
    // a journal entry, so callers need not check first.
    if (sessionId == 0) return;
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    const Envelope* out = &envelope;
    Envelope replaced;
    // An override swaps the payload of an extension message but keeps its command and, if present,
    // its room id, so the client still routes it as usual. Counts go down per delivery: with a
    // count of 1, a message to a room of three reaches the first occupant replaced and the other
    // two unchanged.
    if (envelope.controller == gameserver::kExtensionController && !faults_.overrides.empty() &&
        envelope.params) {
        const std::string cmd = envelope.params->GetUtfString("c");
        auto o = faults_.overrides.find(cmd);
        if (o != faults_.overrides.end() && o->second.Take()) {
            // Copying the envelope copies only the pointer to its params, which a room or zone
            // message shares among its receivers. A new object is needed so the change does not
            // reach the others.
            replaced = envelope;
            replaced.params = SFSObject::NewInstance();
            replaced.params->PutUtfString("c", cmd);
            replaced.params->PutSFSObject("p", JsonToSfsObjectOrEmpty(o->second.params));
            if (envelope.params->ContainsKey("r"))
                replaced.params->PutInt("r", envelope.params->GetInt("r"));
            out = &replaced;
            if (o->second.remaining == 0) faults_.overrides.erase(o);
        }
    }
    const User* user = it->second.userId ? FindUser(it->second.userId) : nullptr;
    // Recorded after the override, so the journal shows what was sent and not what the handler
    // meant to send.
    journal_.Record(clock_.NowMs(), false, sessionId, user ? user->name : std::string(), *out);
    outbound_.Send(sessionId, *out);
}

void Zone::SendSystem(const User& user, std::int16_t action, SFSObjectPtr params) {
    SendToSession(user.session,
                  MakeEnvelope(gameserver::kSystemController, action, std::move(params)));
}

void Zone::SendError(SessionId session, std::int16_t action, std::int16_t code,
                     std::vector<std::string> params) {
    // "ec" carries the error code and "ep" the texts to fill into its message, which may be an
    // empty list.
    auto p = SFSObject::NewInstance();
    p->PutShort("ec", code);
    p->PutUtfStringArray("ep", std::move(params));
    SendToSession(session, MakeEnvelope(gameserver::kSystemController, action, p));
}

void Zone::SendExtension(const User& user, const std::string& cmd, SFSObjectPtr params,
                         std::optional<std::int32_t> roomId) {
    // Builds the same wrapper that HandleExtension reads: "c" for the command, "p" for its
    // parameters, "r" for the room. Without a room id "r" is left out rather than sent as 0.
    auto p = SFSObject::NewInstance();
    p->PutUtfString("c", cmd);
    p->PutSFSObject("p", params ? params : SFSObject::NewInstance());
    if (roomId) p->PutInt("r", *roomId);
    SendToSession(user.session,
                  MakeEnvelope(gameserver::kExtensionController, Action::kCallExtension, p));
}

void Zone::SendExtensionToRoom(const Room& room, const std::string& cmd, SFSObjectPtr params) {
    // Loops over a copy so that the list cannot change underneath while messages are being sent.
    const auto occupants = room.occupants;
    for (const auto& o : occupants)
        if (User* u = FindUser(o.userId)) SendExtension(*u, cmd, params, room.id);
}

void Zone::SendExtensionToZone(const std::string& cmd, SFSObjectPtr params) {
    for (auto& [id, user] : users_) SendExtension(user, cmd, params);
}

void Zone::Notice(const User& user, const std::string& message, const Json& extra) {
    // Entries of extra are written after the message, so a "message" key in extra replaces the
    // text.
    Json p = Json{{"message", message}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    SendExtension(user, "$SM", JsonToSfsObjectOrEmpty(p));
}

// ---------------------------------------------------------------------------------------------
// Sessions

void Zone::Log(const std::string& what, const ZoneSession* session) const {
    if (session)
        Log::Info("server: session ", session->id, " (", session->address, "): ", what);
    else
        Log::Info("server: ", what);
}

void Zone::Connected(SessionId session, const std::string& address) {
    ZoneSession s;
    s.id = session;
    s.address = address;
    sessions_[session] = s;
    Changed();
}

// The address is held both by the session and by its user. Both change together, since bans by
// address read the user's copy.
void Zone::SetSessionAddress(SessionId session, const std::string& address) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    it->second.address = address;
    if (User* u = UserOfSession(session)) u->address = address;
}

void Zone::Disconnected(SessionId sessionId) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    // The user must go before the session is erased, because it is found through the session. A
    // session that never logged in is simply erased.
    if (User* user = UserOfSession(sessionId)) RemoveUser(*user, true);
    sessions_.erase(sessionId);
    Changed();
}

void Zone::Disconnect(SessionId sessionId, std::optional<std::uint8_t> reason) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    // The reason has to be sent before closing is set, as SendToSession drops everything for a
    // closing session. Without a reason the socket is closed with no message.
    if (reason) {
        auto p = SFSObject::NewInstance();
        p->PutByte("dr", *reason);
        SendToSession(sessionId,
                      MakeEnvelope(gameserver::kSystemController, Action::kClientDisconnection, p));
    }
    // From here on requests and replies for this session are ignored and a second Disconnect does
    // nothing. The session and its user remain in the tables until Disconnected is called.
    it->second.closing = true;
    outbound_.Close(sessionId);
}

// Counts requests in a sliding window of one second, measured on the steady clock. With a limit of
// 5, the sixth request within the second gives true; one exactly a second old no longer counts. A
// limit of 0 or less turns the check off.
bool Zone::Flooding(ZoneSession& session) {
    if (settings_.floodLimitPerSecond <= 0) return false;
    const auto now = std::chrono::steady_clock::now();
    session.recent.push_back(now);
    while (!session.recent.empty() && now - session.recent.front() >= std::chrono::seconds(1))
        session.recent.pop_front();
    return session.recent.size() > static_cast<size_t>(settings_.floodLimitPerSecond);
}

// These names are the keys for the silent, delay and drop_after faults, so changing one breaks the
// scripts that use it. Extension requests go by their command; a system action without a name
// here, say 42, becomes "system:42".
std::string Zone::RequestName(const Envelope& e) {
    if (e.controller == gameserver::kExtensionController)
        return e.params ? e.params->GetUtfString("c") : "";
    switch (e.action) {
        case Action::kHandshake:
            return "handshake";
        case Action::kLogin:
            return "login";
        case Action::kLogout:
            return "logout";
        case Action::kJoinRoom:
            return "join";
        case Action::kGenericMessage:
            return "message";
        case Action::kLeaveRoom:
            return "leave";
        case Action::kSubscribeRoomGroup:
            return "subscribe";
        case Action::kUnsubscribeRoomGroup:
            return "unsubscribe";
        case Action::kPingPong:
            return "ping";
        case Action::kInviteUsers:
            return "invite";
        case Action::kInvitationReply:
            return "invitation_reply";
        default:
            return "system:" + std::to_string(e.action);
    }
}

void Zone::Received(SessionId sessionId, const Envelope& envelope) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    ZoneSession& session = it->second;
    const User* user = UserOfSession(sessionId);
    // Journalled before the flood check and the faults, so a request that gets its sender kicked,
    // is swallowed or is delayed still appears, at its time of arrival.
    journal_.Record(clock_.NowMs(), true, sessionId, user ? user->name : std::string(), envelope);
    if (Flooding(session)) {
        Log("more than " + std::to_string(settings_.floodLimitPerSecond) +
                " requests in a second, kicked",
            &session);
        Disconnect(sessionId, DisconnectReason::Kick);
        return;
    }
    const std::string name = RequestName(envelope);
    // Silence is tested before delay, so a request with both faults is swallowed and never
    // scheduled. Swallowed requests have already counted towards the flood limit.
    auto silent = faults_.silent.find(name);
    if (silent != faults_.silent.end() && silent->second.Take()) {
        Log("request " + name + " swallowed (silence fault)", &session);
        if (silent->second.remaining == 0) faults_.silent.erase(silent);
        return;
    }
    auto delay = faults_.delayMs.find(name);
    if (delay != faults_.delayMs.end() && delay->second > 0) {
        // The envelope is captured by value because the caller's may be gone when the clock fires.
        // Delays are per request name, so order can change: with 500 ms on "join", a "ping" sent
        // right after it is answered first.
        const auto id = clock_.Schedule(
            delay->second, [this, sessionId, envelope] { ProcessGuarded(sessionId, envelope); });
        delayed_.push_back(id);
        return;
    }
    ProcessGuarded(sessionId, envelope);
}

// Immediate and delayed requests both come through here, so they get the same error handling.
void Zone::ProcessGuarded(SessionId sessionId, const Envelope& envelope) {
    try {
        Process(sessionId, envelope);
    } catch (const std::exception& e) {
        // Never expected; if scenario data of a wrong type trips a handler, only this session pays.
        Log::Error("server: request ", RequestName(envelope), " of session ", sessionId,
                   " failed: ", e.what());
        Disconnect(sessionId, std::nullopt);
    }
}

// Cuts the connection once the request named by stage has been handled, so the replies go out
// first. The count falls only when the stage matches, and the reason is copied before the fault is
// reset.
void Zone::ApplyDropAfter(SessionId session, const std::string& stage) {
    if (!faults_.dropAfter || faults_.dropAfter->after != stage) return;
    if (!faults_.dropAfter->Take()) return;
    auto reason = faults_.dropAfter->reason;
    if (faults_.dropAfter->remaining == 0) faults_.dropAfter.reset();
    Disconnect(session, reason);
}

void Zone::Process(SessionId sessionId, const Envelope& envelope) {
    // Checked again although Received did so, because a delayed request can arrive after its
    // session has closed.
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    ZoneSession& session = it->second;
    const SFSObject& p = *envelope.params;
    const std::string name = RequestName(envelope);

    if (envelope.controller == gameserver::kExtensionController) {
        User* user = UserOfSession(sessionId);
        if (!user)
            Log("extension request " + name + " before login, ignored", &session);
        else if (envelope.action != Action::kCallExtension)
            Log("unknown extension action, ignored", &session);
        else
            HandleExtension(*user, p);
        // Reached on every branch above, so a drop_after fault also fires for a command that was
        // ignored.
        ApplyDropAfter(sessionId, name);
        Changed();
        return;
    }
    if (envelope.controller != gameserver::kSystemController) {
        Log("unknown controller " + std::to_string(envelope.controller) + ", ignored", &session);
        return;
    }
    auto entry = systemHandlers_.find(envelope.action);
    User* user = UserOfSession(sessionId);
    // The order of the tests matters. Open actions run first, with or without a user; then
    // anything from a session without a login is ignored; only after that is an action without a
    // handler reported with the user's name, which is why user is not null there.
    if (entry != systemHandlers_.end() && !entry->second.needsLogin) {
        SystemRequest request{session, user, p};
        entry->second.handler(request);
    } else if (!user) {
        Log("request " + name + " before login, ignored", &session);
    } else if (entry == systemHandlers_.end()) {
        // Variables, rooms, moderation and searches belong to the server alone.
        Log("request " + name + " from " + user->name + " refused: not open to clients", &session);
    } else {
        SystemRequest request{session, user, p};
        entry->second.handler(request);
    }
    // The session may be gone (a manual disconnection); ApplyDropAfter checks.
    if (HasSession(sessionId)) ApplyDropAfter(sessionId, name);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Extensions

void Zone::HandleExtension(User& user, const SFSObject& p) {
    const std::string cmd = p.GetUtfString("c");
    const ExtensionRegistry::Entry* entry = extensions_.Find(cmd);
    if (!entry) {
        Log("unknown extension command " + cmd + " from " + user.name + ", ignored");
        return;
    }
    // A request without parameters gets an empty object, so handlers can read from it without
    // testing for null. The local pointer keeps it alive while the handler runs.
    SFSObjectPtr params = p.GetSFSObject("p");
    if (!params) params = SFSObject::NewInstance();
    Room* room = nullptr;
    const std::int32_t roomId = p.GetInt("r", -1);
    // Room commands run only for a user who is in that room; a missing "r" becomes -1. For other
    // commands room stays null even if the client sent an "r".
    if (entry->scope == ExtensionScope::Room) {
        room = FindRoom(roomId);
        if (!room || !room->Find(user.id)) {
            Log("room command " + cmd + " from " + user.name + " for a room it is not in, refused");
            return;
        }
    }
    ExtensionRequest request{*this, user, room, cmd, *params};
    entry->handler(request);
}

// ---------------------------------------------------------------------------------------------
// Control

std::string Zone::SetFault(const Json& f) {
    const std::string kind = f.value("fault", "");
    // Without a count the fault stays until cleared. A count of 3 applies it three times, and 0
    // stores a fault that never takes effect.
    const int count = f.value("count", -1);
    if (kind == "handshake_error") {
        ZoneFaults::HandshakeError e;
        e.remaining = count;
        e.code = static_cast<std::int16_t>(f.value("code", 28));
        e.message = f.value("message", "");
        faults_.handshakeError = e;
    } else if (kind == "refuse_login") {
        ZoneFaults::RefuseLogin e;
        e.remaining = count;
        e.code = static_cast<std::int16_t>(f.value("code", 4));
        e.message = f.value("message", "");
        faults_.refuseLogin = e;
    } else if (kind == "silent_login") {
        ZoneFaults::Counted e;
        e.remaining = count;
        faults_.silentLogin = e;
    } else if (kind == "silent") {
        if (!f.contains("commands") || !f["commands"].is_array())
            return "silent needs \"commands\"";
        for (const auto& c : f["commands"]) {
            if (!c.is_string()) return "commands are strings";
            ZoneFaults::Counted e;
            e.remaining = count;
            faults_.silent[c.get<std::string>()] = e;
        }
    } else if (kind == "delay") {
        if (!f.contains("commands") || !f["commands"].is_array()) return "delay needs \"commands\"";
        // A delay has no count and stays until cleared. Setting 0 ms ends it for the listed
        // commands, since Received only schedules delays above 0; entries that are not strings are
        // skipped.
        const std::int64_t ms = f.value("ms", std::int64_t{0});
        if (ms < 0) return "delay needs ms >= 0";
        for (const auto& c : f["commands"])
            if (c.is_string()) faults_.delayMs[c.get<std::string>()] = ms;
    } else if (kind == "override") {
        if (!f.contains("cmd") || !f["cmd"].is_string()) return "override needs \"cmd\"";
        ZoneFaults::Override e;
        // "once" wins over any count given along with it.
        e.remaining = f.value("once", false) ? 1 : count;
        e.params = f.value("params", Json::object());
        if (!e.params.is_object()) return "override params must be an object";
        // Converted here only to find values that cannot be sent, so a bad override is refused now
        // instead of going out as an empty object later.
        if (!JsonToSfsObject(e.params).object) return JsonToSfsObject(e.params).error;
        faults_.overrides[f["cmd"].get<std::string>()] = e;
    } else if (kind == "drop_after") {
        const std::string after = f.value("after", "");
        if (after.empty()) return "drop_after needs \"after\"";
        ZoneFaults::DropAfter e;
        e.remaining = count;
        // "command" means the extension command in "cmd"; any other text is the stage itself. So
        // after "command" with cmd "x" waits for "x", while after "login" waits for the login
        // request.
        e.after = after == "command" ? f.value("cmd", "") : after;
        if (f.contains("reason") && f["reason"].is_number_integer())
            e.reason = static_cast<std::uint8_t>(f["reason"].get<int>());
        faults_.dropAfter = e;
    } else {
        return "unknown fault " + kind;
    }
    return {};
}

void Zone::ClearFault(const std::string& name) {
    // An empty name clears every fault at once. An unknown name changes nothing.
    if (name.empty())
        faults_ = ZoneFaults{};
    else if (name == "handshake_error")
        faults_.handshakeError.reset();
    else if (name == "refuse_login")
        faults_.refuseLogin.reset();
    else if (name == "silent_login")
        faults_.silentLogin.reset();
    else if (name == "silent")
        faults_.silent.clear();
    else if (name == "delay")
        faults_.delayMs.clear();
    else if (name == "override")
        faults_.overrides.clear();
    else if (name == "drop_after")
        faults_.dropAfter.reset();
}

// Changes the stored account and the logged-in user side by side, whichever of them exist, so an
// offline account can be edited too. Several keys may be given in one call; "user" is tried first,
// and "room" is then not looked at.
std::string Zone::SetState(const Json& r) {
    if (r.contains("user")) {
        // The name may be written as text or number: 123 is dumped to "123" and finds the same
        // user.
        const std::string name =
            r["user"].is_string() ? r["user"].get<std::string>() : r["user"].dump();
        Account* account = FindAccount(name);
        User* user = FindUserByName(name);
        if (!account && !user) return "unknown user " + name;
        if (r.contains("privilege")) {
            const auto pi = static_cast<std::int16_t>(r["privilege"].get<int>());
            if (account) account->privilege = pi;
            if (user) user->privilege = pi;
        }
        if (r.contains("chips") && r["chips"].is_number_integer()) {
            const std::int64_t chips = r["chips"].get<std::int64_t>();
            if (account) account->chips = chips;
            // The account alone would leave a connected client with the old amount, so the new one
            // is also pushed as the "b_p" variable, with the chips under "p".
            if (user) {
                auto bp = SFSObject::NewInstance();
                bp->PutLong("p", chips);
                SetUserVariables(*user, {{"b_p", SFSValue::Object(bp), false}});
            }
        }
        if (r.contains("address") && r["address"].is_string() && user)
            SetSessionAddress(user->session, r["address"]);
        if (r.contains("blocked") && r["blocked"].is_array() && account) {
            // The list replaces the old blocks, it does not add to them: ["12", "15"] becomes
            // {"12": true, "15": true}, and an empty array unblocks everyone.
            account->blocked = Json::object();
            for (const auto& b : r["blocked"])
                if (b.is_string()) account->blocked[b.get<std::string>()] = true;
            if (user)
                SetUserVariables(
                    *user,
                    {{"bln", SFSValue::Object(JsonToSfsObjectOrEmpty(account->blocked)), true}});
        }
        if (r.contains("ban") && account) {
            // Null lifts all bans, while an object adds one to those already there. Either way
            // BansChanged has to follow the edit of the list.
            if (r["ban"].is_null()) {
                account->bans.clear();
                accounts_.BansChanged(*account);
            } else {
                Ban ban;
                ban.reason = r["ban"].value("reason", "");
                ban.endUnix = r["ban"].value("end", std::int64_t{0});
                ban.mode = r["ban"].value("mode", 1);
                // Only mode 0 records an address: the current one when the user is online,
                // otherwise the last one the account had. The default, mode 1, leaves it empty.
                ban.address = ban.mode == 0 ? (user ? user->address : account->lastAddress) : "";
                ban.dateUnix = clock_.UnixSeconds();
                account->bans.push_back(ban);
                accounts_.BansChanged(*account);
            }
        }
        if (r.contains("vars") && r["vars"].is_object() && user) {
            std::vector<UserVariable> vars;
            // "private" lists the names of variables to mark private. With vars {"a": 1, "b": 2}
            // and private ["b"], only b is hidden from other users.
            const Json priv = r.value("private", Json::array());
            for (auto it = r["vars"].begin(); it != r["vars"].end(); ++it) {
                bool isPrivate = false;
                for (const auto& n : priv)
                    isPrivate = isPrivate || (n.is_string() && n.get<std::string>() == it.key());
                vars.push_back({it.key(), JsonToSfsValueOrNull(it.value()), isPrivate});
            }
            SetUserVariables(*user, vars);
        }
        Changed();
        return {};
    }
    if (r.contains("room")) {
        Room* room = FindRoomByName(r.value("room", ""));
        if (!room) return "unknown room";
        if (r.contains("vars") && r["vars"].is_object()) {
            std::vector<RoomVariable> vars;
            for (auto it = r["vars"].begin(); it != r["vars"].end(); ++it)
                vars.push_back({it.key(), JsonToSfsValueOrNull(it.value()), false, false});
            SetRoomVariables(*room, vars);
        }
        return {};
    }
    return "set_state needs \"user\" or \"room\"";
}

// Takes a snapshot as JSON and changes nothing. An unknown "what" is reported under "error" in the
// result instead of being thrown.
Json Zone::Read(const Json& r) {
    const std::string what = r.value("what", "users");
    auto userJson = [&](const User& u) {
        Json vars = Json::object();
        // Private variables are listed as well, unlike in UserArray.
        for (const auto& v : u.vars) vars[v.name] = SfsValueToJson(v.value);
        Json rooms = Json::array();
        for (auto id : u.rooms)
            if (Room* room = FindRoom(id)) rooms.push_back(room->name);
        Json groups = Json::array();
        for (const auto& g : u.groups) groups.push_back(g);
        return Json{{"id", u.id},           {"name", u.name},       {"privilege", u.privilege},
                    {"session", u.session}, {"address", u.address}, {"rooms", rooms},
                    {"groups", groups},     {"vars", vars}};
    };
    auto roomJson = [&](const Room& room) {
        Json occupants = Json::array();
        for (const auto& o : room.occupants) {
            // An occupant whose user can no longer be found is still listed, with an empty name.
            const User* u = FindUser(o.userId);
            occupants.push_back(
                Json{{"id", o.userId}, {"name", u ? u->name : ""}, {"playerId", o.playerId}});
        }
        Json vars = Json::object();
        for (const auto& v : room.vars) vars[v.name] = SfsValueToJson(v.value);
        return Json{{"id", room.id},
                    {"name", room.name},
                    {"group", room.group},
                    {"isGame", room.isGame},
                    {"maxUsers", room.maxUsers},
                    {"maxSpectators", room.maxSpectators},
                    {"users", occupants},
                    {"vars", vars}};
    };
    Json out = Json::object();
    if (what == "users") {
        out["users"] = Json::array();
        for (const auto& [id, u] : users_) out["users"].push_back(userJson(u));
    } else if (what == "user") {
        const std::string name = r.value("name", "");
        // The text is tried as a user name first and then as a screen name, which leads through
        // the account to its user name. The result is null when nobody by that name is logged in,
        // even if the account exists.
        User* u = FindUserByName(name);
        if (!u)
            if (Account* a = FindAccountByScreenName(name)) u = FindUserByName(a->userName);
        out["user"] = u ? userJson(*u) : Json();
    } else if (what == "rooms") {
        out["rooms"] = Json::array();
        for (const auto& [id, room] : rooms_.All()) out["rooms"].push_back(roomJson(room));
    } else if (what == "sessions") {
        out["sessions"] = Json::array();
        for (const auto& [id, s] : sessions_)
            out["sessions"].push_back(
                Json{{"id", id}, {"address", s.address}, {"userId", s.userId}});
    } else if (what == "accounts") {
        out["accounts"] = Json::array();
        for (const auto& [name, a] : accounts_.All())
            out["accounts"].push_back(
                Json{{"userName", a.userName},
                     {"screenName", a.screenName},
                     {"isGuest", a.isGuest},
                     {"loginName", a.loginName},
                     {"privilege", a.privilege},
                     {"chips", a.chips},
                     {"banned", a.ActiveBan(clock_.UnixSeconds()).has_value()}});
    } else if (what == "invitations") {
        out["invitations"] = invitations_.ToJson();
    } else {
        out["error"] = "unknown read " + what;
    }
    return out;
}

}  // namespace kolvar::server
