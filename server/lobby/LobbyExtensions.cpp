/*
 * Answers the lobby's extension commands: listing salons, choosing a game type, finding, creating
 * and joining tables, and saving settings. InstallLobbyExtensions registers the handlers, some of
 * which share one LobbyState. A table's seats live in its room variables "slot1", "slot2" and so
 * on, where an empty "userName" means a free seat. Joins pass through Seat, which fills that
 * variable, while the leave callback empties it again. FreeSeatOf and the checks before a join
 * read the same variables, so these must stay in step with who is seated.
 */
#include "server/lobby/LobbyExtensions.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

constexpr const char* kLobby = "lobby";
constexpr const char* kQuickPlay = "seriSalon";
constexpr std::int16_t kJoinAction = Action::kJoinRoom;

// One instance is shared by the handlers that need it; nextTable numbers the table names and moves
// only forward.
struct LobbyState {
    std::map<std::int32_t, std::int32_t> gameType;  // user id -> last "$PGT"
    std::int32_t nextTable = 1;
};

bool IsDuel(const Group& g, std::int32_t* type = nullptr) {
    if (g.name.rfind("duello", 0) != 0) return false;
    // The digits after the six letters of "duello" give the type: "duello7" yields 7, and a bare
    // "duello" yields 0.
    if (type) *type = std::atoi(g.name.c_str() + 6);
    return true;
}

// A user without an account counts as having no chips.
std::int64_t Chips(Zone& zone, const User& user) {
    Account* a = zone.FindAccount(user.name);
    return a ? a->chips : 0;
}

// The seat rule: at least one and a half stakes.
bool Affords(std::int64_t chips, std::int64_t stake) {
    // Doubling both sides keeps the test in whole numbers: a stake of 1000 needs 1500 chips, as
    // 1500 * 2 = 3000 passes and 1499 * 2 = 2998 fails.
    return chips * 2 >= stake * 3;
}

// Splits "low-high" at the first dash, so "500-2000" gives {500, 2000}. A missing dash, a bound
// that is not a number or one too large for stoll gives the open range from 0 to INT64_MAX, which
// still keeps out negative bets.
std::pair<std::int64_t, std::int64_t> BetRange(const Group& g) {
    std::string range = g.salon.value("bet_range", "");
    auto dash = range.find('-');
    if (dash == std::string::npos) return {0, INT64_MAX};
    try {
        return {std::stoll(range.substr(0, dash)), std::stoll(range.substr(dash + 1))};
    } catch (...) {
        return {0, INT64_MAX};
    }
}

// Searches from the end of the user's room list and passes over tables, "lobby" and rooms whose
// group is unknown. Null means the user is in no salon.
Room* SalonRoomOf(Zone& zone, const User& user) {
    for (auto it = user.rooms.rbegin(); it != user.rooms.rend(); ++it) {
        Room* r = zone.FindRoom(*it);
        if (r && !r->isGame && r->name != kLobby && zone.FindGroup(r->group)) return r;
    }
    return nullptr;
}

Room* TableOf(Zone& zone, const User& user) {
    for (std::int32_t id : user.rooms)
        if (Room* r = zone.FindRoom(id); r && r->isGame) return r;
    return nullptr;
}

// Gives null both for a missing variable and for one that holds another type, so callers need a
// single check.
SFSObjectPtr ObjectVar(const Room& room, const std::string& name) {
    const RoomVariable* v = room.Var(name);
    const SFSObjectPtr* object = v ? v->value.As<SFSObjectPtr>() : nullptr;
    return object ? *object : nullptr;
}

// An empty result means the seat is free; a missing slot variable reads the same way.
std::string SeatHolder(const Room& room, std::int16_t seat) {
    auto slot = ObjectVar(room, "slot" + std::to_string(seat));
    return slot ? slot->GetUtfString("userName") : "";
}

// A null user makes the object of a free seat, with an empty name.
SFSObjectPtr SlotObject(std::int16_t seat, const User* user, std::int64_t chips) {
    auto slot = SFSObject::NewInstance();
    slot->PutInt("slotId", seat);
    slot->PutUtfString("userName", user ? user->name : "");
    slot->PutUtfString("Gender", user ? user->StringVar("Gender") : "");
    // The field is 32 bits wide while chips are 64, so 5000000000 is shown as 2147483647 instead
    // of wrapping round.
    slot->PutInt("point",
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(chips, INT32_MIN, INT32_MAX)));
    slot->PutBool("ispause", false);
    return slot;
}

// Returns the wanted seat if it exists and is free, else the lowest free one, else 0 when the
// table is full. With seat 1 taken at a table for four, asking for 3 gives 3, while asking for 1
// or for 9 gives 2. Callers pass 0 when they have no preference.
std::int16_t FreeSeatOf(const Room& room, std::int16_t wanted) {
    if (wanted >= 1 && wanted <= room.maxUsers && SeatHolder(room, wanted).empty()) return wanted;
    for (std::int16_t s = 1; s <= room.maxUsers; ++s)
        if (SeatHolder(room, s).empty()) return s;
    return 0;
}

void PushVariables(Zone& zone, User& user, const std::string& tableName) {
    // The variables are set first because the push reads their current values from the user.
    zone.SetUserVariables(user, {{"roomName", SFSValue::UtfString(tableName), false},
                                 {"cl", SFSValue::Bool(true), false}});
    PushUserVariableUpdate(zone, user, {"roomName", "cl"});
}

// Seats the user (seat > 0) or joins as a spectator (seat -1), with the seat's variable.
void Seat(Zone& zone, User& user, Room& table, std::int16_t seat) {
    // A spectator gets no slot variable and no "roomName". For a player the slot is written before
    // the join, so the seat already reads as taken when the join runs.
    if (seat > 0)
        zone.SetRoomVariables(
            table, {{"slot" + std::to_string(seat),
                     SFSValue::Object(SlotObject(seat, &user, Chips(zone, user))), false, false}});
    zone.JoinRoom(user, table, seat);
    if (seat > 0) PushVariables(zone, user, table.name);
}

// A missing state reads as 0, the only value at which play-now and the change from spectator to
// player let someone sit down.
std::int32_t GameState(const Room& table) {
    const RoomVariable* v = table.Var("GameState");
    const std::int32_t* value = v ? v->value.As<std::int32_t>() : nullptr;
    return value ? *value : 0;
}

// Rests on the "cb4" flag; a table without settings or flags counts as open.
bool InvitationOnly(const Room& table) {
    auto settings = ObjectVar(table, "settings");
    auto flags = settings ? settings->GetSFSObject("boolArr") : nullptr;
    return flags && flags->GetBool("cb4");
}

std::int64_t Stake(const Room& table) {
    auto settings = ObjectVar(table, "settings");
    return settings ? settings->GetInt("point") : 0;
}

// Builds the settings and the full set of room variables, then has the zone make the room. It does
// not check the bet, timer, end score or spectator count, so the caller must pass values already
// checked. The creator is not seated here either; that is left to Seat.
Room& CreateTable(Zone& zone, LobbyState& state, const Group& group, const SFSObject& request) {
    // Any type other than 2 becomes 1, so a request for type 3 makes a table for two and only type
    // 2 makes one for four.
    const std::int32_t type = request.GetInt("type", 1) == 2 ? 2 : 1;
    const std::int32_t sc = request.GetInt("sc", 0);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("type", type);
    settings->PutInt("point", request.GetInt("point"));
    settings->PutInt("timer", request.GetInt("timer", 15));
    settings->PutInt("gs", request.GetInt("gs", 101));
    settings->PutInt("sc", sc);
    settings->PutBool("isCanak", request.GetBool("isCanak", true));
    settings->PutBool("isSpectator", sc > 0);
    settings->PutBool("sa", sc > 0);
    settings->PutBool("duello", IsDuel(group));
    settings->PutBool("f", false);
    settings->PutBool("p", false);
    settings->PutBool("h", false);
    auto flags = SFSObject::NewInstance();
    auto asked = request.GetSFSObject("boolArr");
    // Without "boolArr", "cb1" and "cb5" are on and the rest off, so a table made by play-now is
    // not invitation-only.
    for (const char* key : {"cb1", "cb2", "cb3", "cb4", "cb5"})
        flags->PutBool(key, asked ? asked->GetBool(key)
                                  : (std::string(key) == "cb1" || std::string(key) == "cb5"));
    settings->PutSFSObject("boolArr", flags);
    // The owner may fill a waiting table with robots ("$SWR") where they are admitted; a duel
    // brings its robot by itself.
    settings->PutBool("swrb", !IsDuel(group) && flags->GetBool("cb5"));

    RoomSpec spec;
    // The counter alone does not ensure a free name: if "T1" exists, the loop goes on to "T2" and
    // further until no room has the name.
    spec.name = "T" + std::to_string(state.nextTable++);
    while (zone.FindRoomByName(spec.name)) spec.name = "T" + std::to_string(state.nextTable++);
    spec.group = group.name;
    spec.isGame = true;
    spec.maxUsers = static_cast<std::int16_t>(type == 2 ? 4 : 2);
    spec.maxSpectators = static_cast<std::int16_t>(sc);
    spec.vars.push_back({"settings", SFSValue::Object(settings), false, true});
    spec.vars.push_back({"CKP", SFSValue::Int(0), false, true});
    spec.vars.push_back({"rosi", SFSValue::Int(1), false, true});
    auto cs = SFSObject::NewInstance();
    // Each seat needs its empty slot from the start, with a matching empty entry in "CS"; seats
    // count from 1.
    for (std::int16_t s = 1; s <= spec.maxUsers; ++s) {
        spec.vars.push_back(
            {"slot" + std::to_string(s), SFSValue::Object(SlotObject(s, nullptr, 0)), false, true});
        cs->PutUtfString("slot" + std::to_string(s), "");
    }
    spec.vars.push_back({"GameState", SFSValue::Int(0), false, true});
    spec.vars.push_back({"GA", SFSValue::Bool(false), false, true});
    spec.vars.push_back({"$GS", SFSValue::Bool(false), false, true});
    spec.vars.push_back({"rl", SFSValue::IntArray({}), false, true});
    spec.vars.push_back({"CS", SFSValue::Object(cs), false, true});
    spec.vars.push_back({"playerToShareCardId", SFSValue::Int(0), false, true});
    return zone.CreateRoom(std::move(spec));
}

void StoreNotice(Zone& zone, User& user, const std::string& message) {
    zone.Notice(user, message, Json{{"store", 1}});
}

// Seats the user at the fullest suitable table of the current salon, or at a new one if none fits.
// Outside a salon, or when already at a table, the request is ignored without an answer.
void HandlePlayNow(Zone& zone, LobbyState& state, User& user) {
    Room* salonRoom = SalonRoomOf(zone, user);
    if (!salonRoom || TableOf(zone, user)) return;
    Group* group = zone.FindGroup(salonRoom->group);
    if (!group) return;
    const std::int64_t chips = Chips(zone, user);
    Room* best = nullptr;
    std::int32_t bestCount = -1;
    for (Room* r : zone.RoomsOfGroup(group->name)) {
        // Tables the user could not join by the ordinary rules are passed over: invitation-only
        // ones and those whose stake is too high.
        if (!r->isGame || InvitationOnly(*r) || !Affords(chips, Stake(*r))) continue;
        if (GameState(*r) != 0) continue;
        if (FreeSeatOf(*r, 0) == 0) continue;
        // Starting from -1 lets an empty table win, and the strict comparison keeps the first of
        // equals: with counts 1, 3 and 3 the second table is taken.
        if (r->UserCount() > bestCount) {
            best = r;
            bestCount = r->UserCount();
        }
    }
    if (!best) {
        // The new table takes the salon's lowest bet, or its minimum entry if that bound is 0. In
        // a salon with "500-2000" the stake is 500, so the user needs 750 chips.
        const std::int64_t stake =
            BetRange(*group).first > 0 ? BetRange(*group).first : group->MinEntry();
        if (!Affords(chips, stake)) {
            StoreNotice(zone, user, "Yeterli çipiniz yok.");
            return;
        }
        auto request = SFSObject::NewInstance();
        request->PutInt("point", static_cast<std::int32_t>(stake));
        request->PutInt("type", 1);
        request->PutInt("timer", 15);
        request->PutInt("gs", 101);
        request->PutBool("isCanak", true);
        request->PutInt("sc", 0);
        best = &CreateTable(zone, state, *group, *request);
    }
    Seat(zone, user, *best, FreeSeatOf(*best, 0));
}

// Joins a named table as spectator or player and answers each refusal with an error. Staff pass
// the spectator and invitation limits, but need the chips for a seat like everybody else.
void HandleJoinTable(Zone& zone, User& user, const SFSObject& p) {
    Room* table = zone.FindRoomByName(p.GetUtfString("roomId"));
    if (!table || !table->isGame)
        return zone.SendError(user.session, kJoinAction, 22, {p.GetUtfString("roomId")});
    if (TableOf(zone, user)) return zone.SendError(user.session, kJoinAction, 19, {table->name});
    Account* account = zone.FindAccount(user.name);
    const bool staff = IsStaff(user.privilege);
    // Watching is settled before the invitation and chip checks, so neither applies to a
    // spectator.
    if (p.GetBool("isSpectator")) {
        auto settings = ObjectVar(*table, "settings");
        if (!(settings && settings->GetBool("sa")) && !staff)
            return zone.SendError(user.session, kJoinAction, 28, {"Bu masa izleyicilere kapalı."});
        if (table->SpectatorCount() >= table->maxSpectators && !staff)
            return zone.SendError(user.session, kJoinAction, 33, {table->name});
        return Seat(zone, user, *table, -1);
    }
    if (InvitationOnly(*table) && !staff)
        return zone.SendError(user.session, kJoinAction, 28,
                              {"Bu masa yalnızca davetlilere açık."});
    if (!Affords(account ? account->chips : 0, Stake(*table)))
        return zone.SendError(user.session, kJoinAction, 28, {"Yeterli çipiniz yok."});
    // The wanted seat is only a preference: if it is taken, the user gets the lowest free one, and
    // the error follows only when no seat is left.
    const std::int16_t seat = FreeSeatOf(*table, static_cast<std::int16_t>(p.GetInt("slotId", 0)));
    if (seat == 0) return zone.SendError(user.session, kJoinAction, 32, {table->name});
    Seat(zone, user, *table, seat);
}

// An accepted invitation: the first free seat with its seat variable, as a table join gives it,
// else a spectator's place; an invitation-only table lets the invitee in.
void AcceptInvitation(Zone& zone, User& user, Room& table) {
    // The invitee was at no table when invited, but may have joined one before answering.
    if (TableOf(zone, user)) return zone.SendError(user.session, kJoinAction, 19, {table.name});
    if (const std::int16_t seat = FreeSeatOf(table, 0)) return Seat(zone, user, table, seat);
    if (table.SpectatorCount() < table.maxSpectators) return Seat(zone, user, table, -1);
    zone.SendError(user.session, kJoinAction, 32, {table.name});
}

// Checks every value before CreateTable runs, so a refused request makes no room and uses no table
// number. A request from outside a salon or from someone at a table is dropped silently; the later
// refusals send a notice.
void HandleCreateTable(Zone& zone, LobbyState& state, User& user, const SFSObject& p) {
    Room* salonRoom = SalonRoomOf(zone, user);
    if (!salonRoom || TableOf(zone, user)) return;
    Group* group = zone.FindGroup(salonRoom->group);
    if (!group) return;
    const std::int64_t point = p.GetInt("point");
    auto [low, high] = BetRange(*group);
    const std::int32_t timer = p.GetInt("timer", 15);
    const std::int32_t gs = p.GetInt("gs", 101);
    const std::int32_t sc = p.GetInt("sc", 0);
    if (point < low || point > high) return zone.Notice(user, "Bahis bu salonun aralığında değil.");
    if (!Affords(Chips(zone, user), point)) return StoreNotice(zone, user, "Yeterli çipiniz yok.");
    if (timer != 0 && timer != 5 && timer != 15 && timer != 60)
        return zone.Notice(user, "Geçersiz süre.");
    if (gs != 51 && gs != 101 && gs != 151) return zone.Notice(user, "Geçersiz bitiş puanı.");
    // The upper limit of 10 also keeps the count within the 16 bits that CreateTable narrows it
    // to.
    if (sc < 0 || sc > 10) return zone.Notice(user, "Geçersiz izleyici sayısı.");
    Room& table = CreateTable(zone, state, *group, p);
    // Seat 1 is certain to be free, since the table has just been made.
    Seat(zone, user, table, 1);
}

// Turns a spectator into a player at the same table without leaving and rejoining. Every refusal
// is silent.
void HandleSpectatorToPlayer(Zone& zone, User& user, const SFSObject& p) {
    Room* table = TableOf(zone, user);
    if (!table) return;
    auto it = std::find_if(table->occupants.begin(), table->occupants.end(),
                           [&](const Occupant& o) { return o.userId == user.id; });
    // Spectators have a negative playerId, so somebody already seated stops here and cannot take a
    // second seat.
    if (it == table->occupants.end() || it->playerId >= 0) return;
    if (GameState(*table) != 0) return;
    const auto seat = static_cast<std::int16_t>(p.GetInt("slotId"));
    // Unlike a table join, this does not fall back to another seat: the one asked for must exist
    // and be free.
    if (seat < 1 || seat > table->maxUsers || !SeatHolder(*table, seat).empty()) return;
    if (!Affords(Chips(zone, user), Stake(*table))) return;
    // The occupant record and the slot variable must change together, as one marks the user as a
    // player and the other marks the seat as taken.
    it->playerId = seat;
    zone.SetRoomVariables(
        *table, {{"slot" + std::to_string(seat),
                  SFSValue::Object(SlotObject(seat, &user, Chips(zone, user))), false, false}});
    PushVariables(zone, user, table->name);
}

// Merges the request into the current settings, so keys it does not name keep their values. The
// result goes to the account, to the user variable that the invitation check reads, and back to
// the client in full.
void HandleSettings(Zone& zone, User& user, const SFSObject& p) {
    Account* account = zone.FindAccount(user.name);
    auto current = user.ObjectVar("settings");
    auto merged = current ? std::make_shared<SFSObject>(*current) : SFSObject::NewInstance();
    const bool mayHide =
        user.privilege == kPrivilegeRoot || (account && (account->vip || account->vipSuper));
    for (const auto& key : p.Keys()) {
        // Only the root privilege or a VIP account may become invisible. For others just this key
        // is skipped, while the rest of the request still applies.
        if (key == "isVisible" && p.GetInt(key, 1) == 0 && !mayHide) continue;
        if (const SFSValue* v = p.Find(key)) merged->Put(key, *v);
    }
    if (account) account->settings = SfsToJson(*merged);
    zone.SetUserVariables(user, {{"settings", SFSValue::Object(merged), false}});
    zone.SendExtension(user, "$SUS", std::make_shared<SFSObject>(*merged));
}

void HandleGroupList(Zone& zone, User& user) {
    auto answer = SFSObject::NewInstance();
    // Every signed-in user is in "lobby": its count is everybody online, which the home screen
    // adds up with the salons' counts.
    auto lobby = SFSObject::NewInstance();
    lobby->PutInt("indexNo", 0);
    lobby->PutInt("mIndexNo", 0);
    lobby->PutInt("min_entery", 0);
    lobby->PutUtfString("title", kLobby);
    lobby->PutUtfString("bet_range", "");
    lobby->PutInt("userCount", static_cast<std::int32_t>(zone.Users().size()));
    answer->PutSFSObject(kLobby, lobby);
    for (const Group& g : zone.Groups()) {
        // Staff-only salons are left out of the list for ordinary users.
        if (g.staffOnly && !IsStaff(user.privilege)) continue;
        auto entry = SFSObject::NewInstance();
        entry->PutInt("indexNo", g.salon.value("indexNo", 0));
        entry->PutInt("mIndexNo", g.salon.value("mIndexNo", 0));
        entry->PutInt("min_entery", static_cast<std::int32_t>(g.MinEntry()));
        entry->PutUtfString("title", g.salon.value("title", g.name));
        entry->PutUtfString("bet_range", g.salon.value("bet_range", ""));
        // Counts spectators as well as players, since both are occupants of a room.
        std::int32_t users = 0;
        for (Room* r : zone.RoomsOfGroup(g.name))
            users += static_cast<std::int32_t>(r->occupants.size());
        entry->PutInt("userCount", users);
        entry->PutInt("muc", g.salon.value("muc", 150));
        answer->PutSFSObject(g.name, entry);
    }
    zone.SendExtension(user, "$GL", answer);
}

// Only names a salon in the answer and joins nothing. Without "n" it is the fixed quick-play
// salon; with "n" it is the one with the highest minimum entry the user can meet among those of
// the chosen game type.
void HandlePlayNowRequest(Zone& zone, LobbyState& state, User& user, const SFSObject& p) {
    const std::int64_t chips = Chips(zone, user);
    const Group* chosen = nullptr;
    if (!p.GetBool("n")) {
        chosen = zone.FindGroup(kQuickPlay);
    } else {
        const std::int32_t type = state.gameType.count(user.id) ? state.gameType[user.id] : 5;
        // Below any valid entry, so a salon with a minimum of 0 can be chosen. With 5000 chips and
        // minimums of 0, 1000 and 10000, the salon at 1000 wins.
        std::int64_t best = -1;
        for (const Group& g : zone.Groups()) {
            std::int32_t duel = 0;
            const bool isDuel = IsDuel(g, &duel);
            if (g.staffOnly || g.name == kQuickPlay || chips < g.MinEntry()) continue;
            // 5 takes any salon that is not a duel, 100 any duel, and another value only the duel
            // with that number: 7 fits "duello7" but not "duello8".
            const bool fits = type == 5 ? !isDuel : type == 100 ? isDuel : (isDuel && duel == type);
            if (fits && g.MinEntry() > best) {
                best = g.MinEntry();
                chosen = &g;
            }
        }
    }
    if (!chosen || chips < chosen->MinEntry())
        return StoreNotice(zone, user, "Yeterli çipiniz yok.");
    auto answer = SFSObject::NewInstance();
    answer->PutUtfString("rn", chosen->name);
    zone.SendExtension(user, "$PNR", answer);
}

}  // namespace

// Sends the values as they stand at the call, so set the variables first. Names the user does not
// have are left out, and if none remain no message goes out.
void PushUserVariableUpdate(Zone& zone, User& user, std::initializer_list<const char*> names) {
    auto push = SFSObject::NewInstance();
    for (const char* name : names)
        if (const UserVariable* v = user.Var(name)) push->Put(name, v->value);
    if (!push->IsEmpty()) zone.SendExtension(user, "$UVU", push);
}

void PushPrivilegeUpdate(Zone& zone, User& user, std::int16_t privilege) {
    user.privilege = privilege;
    // A set, so someone who shares several rooms with the user is told once; starting with the
    // user's own id covers a user who is in no room.
    std::set<std::int32_t> told{user.id};
    for (std::int32_t roomId : user.rooms)
        if (Room* room = zone.FindRoom(roomId))
            for (const auto& o : room->occupants) told.insert(o.userId);
    auto push = SFSObject::NewInstance();
    push->PutUtfString("userId", user.name);
    push->PutInt("privilegeId", privilege);
    for (std::int32_t id : told)
        if (User* other = zone.FindUser(id))
            zone.SendExtension(*other, "$SUPL", std::make_shared<SFSObject>(*push));
}

void InstallLobbyExtensions(Zone& zone) {
    // The handlers hold shared pointers to the state, which keep it alive after this function
    // returns.
    auto state = std::make_shared<LobbyState>();
    auto& ext = zone.Extensions();
    const auto zoneScope = ExtensionScope::Zone;
    // Alive, pause and purchase reports: accepted, no answer.
    for (const char* quiet : {"$CT", "$OAP", "$MBP"})
        ext.Register(quiet, zoneScope, [](ExtensionRequest&) {});
    ext.Register("$S", zoneScope, [](ExtensionRequest& r) {
        Account* account = r.zone.FindAccount(r.user.name);
        auto answer = SFSObject::NewInstance();
        // A guest, or a user without an account, gets an empty address but still gets an answer.
        answer->PutUtfString("email", account && !account->isGuest ? account->email : "");
        r.zone.SendExtension(r.user, "$S", answer);
    });
    ext.Register("$GL", zoneScope, [](ExtensionRequest& r) { HandleGroupList(r.zone, r.user); });
    ext.Register("$PGT", zoneScope, [state](ExtensionRequest& r) {
        const std::int32_t type = r.params.GetInt("gt");
        // Other values are ignored without an answer and the earlier choice stands: 10 after 7
        // leaves 7.
        if (!(type == 5 || (type >= 6 && type <= 9) || type == 100)) return;
        state->gameType[r.user.id] = type;
        auto answer = SFSObject::NewInstance();
        answer->PutInt("gt", type);
        r.zone.SendExtension(r.user, "$PGT", answer);
    });
    ext.Register("$PNR", zoneScope, [state](ExtensionRequest& r) {
        HandlePlayNowRequest(r.zone, *state, r.user, r.params);
    });
    ext.Register("$PN", zoneScope,
                 [state](ExtensionRequest& r) { HandlePlayNow(r.zone, *state, r.user); });
    ext.Register("$JR", zoneScope,
                 [](ExtensionRequest& r) { HandleJoinTable(r.zone, r.user, r.params); });
    // Accepted invitations then take their seat through Seat, so the slot variable is filled as
    // for other joins.
    ext.SetInvitationAcceptHandler(
        [](Zone& zone, User& user, Room& table) { AcceptInvitation(zone, user, table); });
    ext.Register("$CGR", zoneScope, [state](ExtensionRequest& r) {
        HandleCreateTable(r.zone, *state, r.user, r.params);
    });
    ext.Register("$STP", zoneScope,
                 [](ExtensionRequest& r) { HandleSpectatorToPlayer(r.zone, r.user, r.params); });
    ext.Register("$SUS", zoneScope,
                 [](ExtensionRequest& r) { HandleSettings(r.zone, r.user, r.params); });
    InstallLobbyLists(zone);
    // Leaving a table frees its seat; an empty table goes.
    ext.OnLeaveRoom([](Zone& zone, User& user, Room& room) {
        if (!room.isGame) return;
        // Seats are matched by user name, so a spectator who leaves changes no slot.
        for (std::int16_t s = 1; s <= room.maxUsers; ++s)
            if (SeatHolder(room, s) == user.name)
                zone.SetRoomVariables(
                    room, {{"slot" + std::to_string(s), SFSValue::Object(SlotObject(s, nullptr, 0)),
                            false, false}});
        // Spectators are occupants too, so a table with only spectators left stays open.
        if (room.occupants.empty()) zone.RemoveRoom(room.id);
    });
}

}  // namespace kolvar::server
