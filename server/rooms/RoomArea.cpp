/*
 * Keeps the zone's rooms and groups and tells clients when they change. Reset makes the lobby,
 * LoadGroups adds a group with its salon room for each salon, and Create and Remove add and drop
 * rooms after that. The request handlers check what a client may do and then call Join and Leave,
 * which make the change without such checks. Membership is stored twice, in the room's occupants
 * and in the user's room list, and both must change together. Subscribers of a group hear of its
 * rooms and counts, while occupants hear who enters and leaves.
 */
#include "server/rooms/RoomArea.h"

#include <algorithm>
#include <set>

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSObject;
using gameserver::SFSValue;

RoomArea::RoomArea(Zone& zone) : zone_(zone) {
    zone.OnSystemRequest(Action::kJoinRoom, true, [this](auto& r) { HandleJoin(r); });
    zone.OnSystemRequest(Action::kLeaveRoom, true, [this](auto& r) { HandleLeave(r); });
    zone.OnSystemRequest(Action::kSubscribeRoomGroup, true,
                         [this](auto& r) { HandleSubscribe(r); });
    zone.OnSystemRequest(Action::kUnsubscribeRoomGroup, true,
                         [this](auto& r) { HandleUnsubscribe(r); });
}

// Ids start again at 1, so the lobby gets id 1 after each reset. The users' own room lists are not
// touched here, and pointers to earlier rooms or groups become invalid.
void RoomArea::Reset(bool isUpdate) {
    rooms_.clear();
    byName_.clear();
    groups_.clear();
    nextRoomId_ = 1;
    RoomSpec lobby;
    lobby.name = kLobbyName;
    // The largest value a 16-bit signed count can hold. HandleJoin skips the capacity check for a
    // crowd room anyway.
    lobby.maxUsers = 32767;
    lobby.vars.push_back({"isUpdate", SFSValue::Bool(isUpdate), false, false});
    Room& created = Create(lobby);
    // Create returns a reference to the stored room, so the flag lands in the map and not on a
    // copy.
    created.crowd = true;
    lobbyId_ = created.id;
}

// Expects the groups to be empty, as after Reset: LoadGroups stops at the first name it already
// knows.
void RoomArea::BuildDefaultGroups() {
    Json salons = Json::array();
    auto salon = [&](const std::string& name, int index, std::int64_t minEntry,
                     const std::string& title, const std::string& range) {
        salons.push_back(Json{{"name", name},
                              {"indexNo", index},
                              {"mIndexNo", index},
                              {"min_entery", minEntry},
                              {"title", title},
                              {"bet_range", range},
                              {"muc", 150}});
    };
    salon("caylakvesk", 1, 1500, "Çaylak Vesk", "1000-10000");
    salon("hanvesk", 2, 15000, "Han Vesk", "10000-100000");
    salon("beyvesk", 3, 150000, "Bey Vesk", "100000-1000000");
    salon("seriSalon", 4, 1500, "Seri Salon", "1000-1000");
    // Four duel salons follow the first four. Type 6 gets index 5, minimum entry 1500 and range
    // "1000-1000"; type 9 gets index 8, 6000 and "4000-4000".
    for (int type = 6; type <= 9; ++type)
        salon("duello" + std::to_string(type), 4 + type - 5, 1500 * (type - 5), "Düello",
              std::to_string(1000 * (type - 5)) + "-" + std::to_string(1000 * (type - 5)));
    salon("adminVesk", 9, 0, "Admin Vesk", "1000-1000000");
    salons.back()["staff"] = true;
    LoadGroups(salons);
}

// Returns an empty string on success, otherwise the reason. Salons are handled in order and the
// first bad one ends the work, so those before it stay loaded.
std::string RoomArea::LoadGroups(const Json& salons) {
    if (!salons.is_array()) return "salons must be an array";
    for (const auto& s : salons) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return "a salon needs a name";
        const std::string name = s["name"].get<std::string>();
        if (name.empty() || name == kLobbyName || FindGroup(name))
            return "bad or repeated salon name " + name;
        Group group;
        group.name = name;
        // Without a "staff" key only the salon named adminVesk is reserved for staff.
        group.staffOnly = s.value("staff", name == "adminVesk");
        group.salon = Json::object();
        // The name and the staff flag have their own fields in Group; the remaining keys are kept
        // as they came.
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != "name" && it.key() != "staff") group.salon[it.key()] = it.value();
        if (!group.salon.contains("muc")) group.salon["muc"] = 150;
        groups_.push_back(group);
        RoomSpec spec;
        spec.name = name;
        spec.group = name;
        // Clamped before the cast so that it fits 16 bits: 0 becomes 1 and 50000 becomes 32767.
        spec.maxUsers = static_cast<std::int16_t>(
            std::clamp<std::int64_t>(group.salon.value("muc", 150), 1, 32767));
        spec.vars.push_back({"chatStatus", SFSValue::Bool(true), false, false});
        Room& room = Create(spec);
        // The id is known only once the room exists, so it is filled in on the group already
        // stored.
        groups_.back().salonRoomId = room.id;
    }
    return {};
}

// The pointer stays valid while other rooms come and go, because map entries do not move. It ends
// when this room is removed or at a Reset.
Room* RoomArea::Find(std::int32_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : &it->second;
}

Room* RoomArea::FindByName(const std::string& name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : Find(it->second);
}

// Points into a vector, so loading more groups can invalidate it; do not keep it.
Group* RoomArea::FindGroup(const std::string& name) {
    for (auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

// After the salon room come the others by rising id. A name without a Group, such as the lobby's
// "default", still yields the rooms that carry it.
std::vector<Room*> RoomArea::RoomsOfGroup(const std::string& group) {
    std::vector<Room*> out;
    Group* g = FindGroup(group);
    if (g)
        if (Room* salon = Find(g->salonRoomId)) out.push_back(salon);
    for (auto& [id, room] : rooms_)
        if (room.group == group && (!g || room.id != g->salonRoomId)) out.push_back(&room);
    return out;
}

// Only game rooms count, so sharing the lobby or a salon is not enough. Spectators count as well,
// since Join lists the room for them too.
bool RoomArea::AtSameTable(const User& a, const User& b) const {
    for (auto id : a.rooms) {
        auto it = rooms_.find(id);
        if (it != rooms_.end() && it->second.isGame && b.InRoom(id)) return true;
    }
    return false;
}

// Fields are read by position, so their order must not change. A game room has eleven entries and
// any other room nine. The password appears only as a yes or no, and private variables are left
// out.
SFSArrayPtr RoomArea::RoomArray(const Room& room) {
    auto a = SFSArray::NewInstance();
    a->AddInt(room.id);
    a->AddUtfString(room.name);
    a->AddUtfString(room.group);
    a->AddBool(room.isGame);
    a->AddBool(room.isHidden);
    a->AddBool(!room.password.empty());
    a->AddShort(WireCount(room.UserCount()));
    a->AddShort(room.maxUsers);
    auto vars = SFSArray::NewInstance();
    for (const auto& v : room.vars)
        if (!v.isPrivate) vars->AddSFSArray(VariableArea::RoomVariableArray(v));
    a->AddSFSArray(vars);
    if (room.isGame) {
        a->AddShort(WireCount(room.SpectatorCount()));
        a->AddShort(room.maxSpectators);
    }
    return a;
}

// Ids rise and are not reused before a Reset, so an old id cannot come to mean a newer room.
// Variables belong in the spec, because the announcement to subscribers goes out before the caller
// gets the room.
Room& RoomArea::Create(RoomSpec spec) {
    Room room;
    room.id = nextRoomId_++;
    room.name = std::move(spec.name);
    room.group = std::move(spec.group);
    room.isGame = spec.isGame;
    room.isHidden = spec.isHidden;
    room.password = std::move(spec.password);
    room.maxUsers = spec.maxUsers;
    room.maxSpectators = spec.maxSpectators;
    room.vars = std::move(spec.vars);
    Room& r = rooms_.emplace(room.id, std::move(room)).first->second;
    // A name already present keeps its old id, so callers must pass a unique name for FindByName
    // to reach the new room.
    byName_.emplace(r.name, r.id);
    auto p = SFSObject::NewInstance();
    p->PutSFSArray("r", RoomArray(r));
    for (User* u : zone_.Subscribers(r.group)) zone_.SendSystem(*u, Action::kCreateRoom, p);
    zone_.Changed();
    return r;
}

// Does nothing for an unknown id or for the lobby. Leave hooks are not run here.
void RoomArea::Remove(std::int32_t roomId) {
    Room* room = Find(roomId);
    if (!room || roomId == lobbyId_) return;
    auto p = SFSObject::NewInstance();
    p->PutInt("r", roomId);
    // Gathered before the room is erased, and as a set, so someone both subscribed and inside is
    // told once.
    std::set<std::int32_t> told;
    for (User* u : zone_.Subscribers(room->group)) told.insert(u->id);
    for (const auto& o : room->occupants) told.insert(o.userId);
    for (auto& [id, user] : zone_.Users()) {
        user.rooms.erase(std::remove(user.rooms.begin(), user.rooms.end(), roomId),
                         user.rooms.end());
        // Falls back to the latest room still held, or -1. With rooms 1, 4 and 9, removing 9 makes
        // it 4.
        if (user.lastJoined == roomId)
            user.lastJoined = user.rooms.empty() ? -1 : user.rooms.back();
    }
    // The name is dropped only if it still points to this id; it could belong to another room.
    if (auto named = byName_.find(room->name); named != byName_.end() && named->second == roomId)
        byName_.erase(named);
    // The room pointer is invalid from here on.
    rooms_.erase(roomId);
    for (auto id : told)
        if (User* u = zone_.FindUser(id)) zone_.SendSystem(*u, Action::kRoomLost, p);
    zone_.Changed();
}

// Gives the lowest free seat: with 1 and 3 taken it is 2. Seats start at 1, which leaves 0 to mean
// a full table.
std::int16_t RoomArea::FreeSeat(const Room& room) {
    for (std::int16_t seat = 1; seat <= room.maxUsers; ++seat) {
        bool taken = false;
        for (const auto& o : room.occupants) taken = taken || o.playerId == seat;
        if (!taken) return seat;
    }
    return 0;
}

void RoomArea::SendUserCount(const Room& room) {
    auto p = SFSObject::NewInstance();
    p->PutInt("r", room.id);
    p->PutShort("uc", WireCount(room.UserCount()));
    if (room.isGame) p->PutShort("sc", WireCount(room.SpectatorCount()));
    for (User* u : zone_.Subscribers(room.group)) zone_.SendSystem(*u, Action::kUserCountChange, p);
}

// Checks neither capacity nor password; the caller must have done so. Joining a room twice has no
// effect.
void RoomArea::Join(User& user, Room& room, std::int16_t playerId) {
    // The user's own short room list, not the room's occupants, which may be everyone.
    if (user.InRoom(room.id)) return;
    // Added before the reply is built, so the counts and the user list there include the newcomer.
    room.occupants.push_back({user.id, room.isGame ? playerId : std::int16_t{0}});
    user.rooms.push_back(room.id);
    user.lastJoined = room.id;
    auto reply = SFSObject::NewInstance();
    reply->PutSFSArray("r", RoomArray(room));
    auto ul = SFSArray::NewInstance();
    // In a crowd room the user list holds only the user, and nobody else is told. Otherwise each
    // join would cost a message to everyone signed in.
    if (room.crowd) {
        ul->AddSFSArray(zone_.UserArray(user, &room, &user));
    } else {
        for (const auto& o : room.occupants)
            if (User* u = zone_.FindUser(o.userId))
                ul->AddSFSArray(zone_.UserArray(*u, &room, &user));
    }
    reply->PutSFSArray("ul", ul);
    zone_.SendSystem(user, Action::kJoinRoom, reply);
    if (room.crowd) {
        zone_.Changed();
        return;
    }
    for (const auto& o : room.occupants) {
        if (o.userId == user.id) continue;
        if (User* other = zone_.FindUser(o.userId)) {
            auto enter = SFSObject::NewInstance();
            enter->PutInt("r", room.id);
            enter->PutSFSArray("u", zone_.UserArray(user, &room, other));
            zone_.SendSystem(*other, Action::kUserEnterRoom, enter);
        }
    }
    SendUserCount(room);
    zone_.Changed();
}

// Tells the user first, then takes them out, then tells those who remain. The same exit object
// serves both.
void RoomArea::Leave(User& user, Room& room, bool sendLeaveInfo) {
    auto it = std::find_if(room.occupants.begin(), room.occupants.end(),
                           [&](const Occupant& o) { return o.userId == user.id; });
    if (it == room.occupants.end()) return;
    auto exit = SFSObject::NewInstance();
    exit->PutInt("r", room.id);
    exit->PutInt("u", user.id);
    zone_.SendSystem(user, Action::kUserExitRoom, exit);
    room.occupants.erase(it);
    user.rooms.erase(std::remove(user.rooms.begin(), user.rooms.end(), room.id), user.rooms.end());
    if (user.lastJoined == room.id) user.lastJoined = user.rooms.empty() ? -1 : user.rooms.back();
    if (!room.crowd) {
        for (const auto& o : room.occupants)
            if (User* other = zone_.FindUser(o.userId))
                zone_.SendSystem(*other, Action::kUserExitRoom, exit);
        SendUserCount(room);
    }
    // The variable is cleared only if it names this table, so one naming another table survives.
    if (room.isGame && user.StringVar("roomName") == room.name)
        zone_.SetUserVariables(user, {{"roomName", SFSValue::UtfString(""), false}});
    if (sendLeaveInfo) {
        auto info = SFSObject::NewInstance();
        info->PutBool("ig", room.isGame);
        info->PutUtfString("rn", room.name);
        zone_.SendExtension(user, "$LRI", info);
    }
    // A hook may remove the user or the room, so only the ids are kept and both are looked up
    // again before each hook. Callers should likewise look up a room again after Leave.
    const std::int32_t userId = user.id;
    const std::int32_t roomId = room.id;
    for (const auto& hook : zone_.Extensions().LeaveHooks()) {
        User* u = zone_.FindUser(userId);
        Room* r = Find(roomId);
        if (!u || !r) break;
        hook(zone_, *u, *r);
    }
    zone_.Changed();
}

void RoomArea::HandleJoin(SystemRequest& r) {
    User& user = *r.user;
    const SessionId session = r.session.id;
    const auto& p = r.params;
    Room* room = nullptr;
    std::string asked;
    // An id wins over a name when both are sent.
    if (auto id = p.TryGetInt("i")) {
        room = Find(*id);
        asked = std::to_string(*id);
    } else {
        asked = p.GetUtfString("n");
        room = FindByName(asked);
    }
    if (!room) {
        zone_.SendError(session, Action::kJoinRoom, 22, {asked});
        return;
    }
    if (room->isGame) {
        zone_.SendError(session, Action::kJoinRoom, 28, {"join tables with $JR"});
        return;
    }
    // The lobby is open to all; any other room needs a subscription to its group first.
    if (room->id != lobbyId_ && !user.groups.count(room->group)) {
        zone_.SendError(session, Action::kJoinRoom, 13, {room->name, room->group});
        return;
    }
    if (room->Find(user.id)) {
        zone_.SendError(session, Action::kJoinRoom, 19, {user.name});
        return;
    }
    if (!room->crowd && room->UserCount() >= room->maxUsers) {
        zone_.SendError(session, Action::kJoinRoom, 20, {room->name});
        return;
    }
    // Omitted "rl" leaves the last joined room; -1 leaves none.
    std::int32_t leave = user.lastJoined;
    if (auto rl = p.TryGetInt("rl")) leave = *rl;
    const std::int32_t roomId = room->id;
    // Reached only after all checks, so a refused join leaves the user where they were. A user
    // last in lobby 1 who joins 4 without "rl" leaves the lobby, while "rl" -1 keeps both rooms.
    if (leave >= 0 && leave != roomId)
        if (Room* old = Find(leave); old && user.InRoom(leave)) Leave(user, *old, true);
    // Looked up again because the leave hooks may have removed the target.
    if (Room* target = Find(roomId)) Join(user, *target, 0);
}

void RoomArea::HandleLeave(SystemRequest& r) {
    User& user = *r.user;
    // Without "r" this is the last joined room. If that is -1, no room is found and the request is
    // only logged.
    const std::int32_t roomId = r.params.TryGetInt("r").value_or(user.lastJoined);
    Room* room = Find(roomId);
    if (!room || !user.InRoom(roomId)) {
        zone_.Log("leave of a room " + user.name + " is not in, ignored");
        return;
    }
    Leave(user, *room, true);
}

// An unknown group or a repeated subscription gets an error; a user who may not enter gets "$RSF"
// instead.
void RoomArea::HandleSubscribe(SystemRequest& r) {
    User& user = *r.user;
    const std::string name = r.params.GetUtfString("g");
    Group* group = FindGroup(name);
    if (!group) {
        zone_.SendError(r.session.id, Action::kSubscribeRoomGroup, 25, {name});
        return;
    }
    if (user.groups.count(name)) {
        zone_.SendError(r.session.id, Action::kSubscribeRoomGroup, 24, {name});
        return;
    }
    // Without the "b_p" variable the user counts as having no chips, which fails any positive
    // minimum. A minimum of 15000 refuses 14999 and admits 15000.
    std::int64_t chips = 0;
    if (auto bp = user.ObjectVar("b_p")) chips = bp->GetLong("p");
    Room* salon = Find(group->salonRoomId);
    const bool full = salon && salon->UserCount() >= salon->maxUsers;
    if (chips < group->MinEntry() || full || (group->staffOnly && !IsStaff(user.privilege))) {
        zone_.Log(user.name + " may not enter salon " + name, &r.session);
        zone_.SendExtension(user, "$RSF", SFSObject::NewInstance());
        return;
    }
    user.groups.insert(name);
    // The user's set and the zone's record of subscribers must change together, here and in
    // HandleUnsubscribe.
    zone_.NoteSubscription(user, name, true);
    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("g", name);
    // Gives the rooms as they are now; later changes arrive through Create, Remove and
    // SendUserCount.
    auto rl = SFSArray::NewInstance();
    for (Room* room : RoomsOfGroup(name)) rl->AddSFSArray(RoomArray(*room));
    reply->PutSFSArray("rl", rl);
    zone_.SendSystem(user, Action::kSubscribeRoomGroup, reply);
}

// Ends only the subscription. The user stays in any room of the group until leaving it.
void RoomArea::HandleUnsubscribe(SystemRequest& r) {
    User& user = *r.user;
    const std::string name = r.params.GetUtfString("g");
    if (!user.groups.count(name)) {
        zone_.SendError(r.session.id, Action::kUnsubscribeRoomGroup, 26, {name});
        return;
    }
    user.groups.erase(name);
    zone_.NoteSubscription(user, name, false);
    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("g", name);
    zone_.SendSystem(user, Action::kUnsubscribeRoomGroup, reply);
}

}  // namespace kolvar::server
