/*
 * Lookups and small derived values over plain account, user, room and group records, none of which
 * changes a record. The searches are linear walks that return the first match, or null, an empty
 * value or a fallback when there is none. The typed variable getters all go through User::Var, so
 * an absent variable and one of another type look the same to the caller.
 */
#include "server/ZoneRecords.h"

#include <algorithm>

namespace kolvar::server {

std::optional<Ban> Account::ActiveBan(std::int64_t nowUnix) const {
    for (const auto& ban : bans) {
        // The first match in list order wins, not the longest ban. An end equal to nowUnix has
        // already expired.
        if (ban.endUnix == 0 || ban.endUnix > nowUnix) return ban;
    }
    return std::nullopt;
}

// The pointer leads into vars, so it is good only until that vector changes.
const UserVariable* User::Var(const std::string& n) const {
    for (const auto& v : vars)
        if (v.name == n) return &v;
    return nullptr;
}

gameserver::SFSObjectPtr User::ObjectVar(const std::string& n) const {
    const auto* v = Var(n);
    if (!v) return nullptr;
    const auto* object = v->value.As<gameserver::SFSObjectPtr>();
    return object ? *object : nullptr;
}

std::string User::StringVar(const std::string& n) const {
    const auto* v = Var(n);
    if (!v) return {};
    const auto* s = v->value.As<std::string>();
    return s ? *s : std::string();
}

std::int32_t User::IntVar(const std::string& n, std::int32_t fallback) const {
    const auto* v = Var(n);
    if (!v) return fallback;
    const auto* i = v->value.As<std::int32_t>();
    return i ? *i : fallback;
}

bool User::InRoom(std::int32_t roomId) const {
    for (auto id : rooms)
        if (id == roomId) return true;
    return false;
}

const RoomVariable* Room::Var(const std::string& n) const {
    for (const auto& v : vars)
        if (v.name == n) return &v;
    return nullptr;
}

const Occupant* Room::Find(std::int32_t userId) const {
    for (const auto& o : occupants)
        if (o.userId == userId) return &o;
    return nullptr;
}

std::int32_t Room::UserCount() const {
    std::int32_t n = 0;
    // Id 0 counts too, which is why a non-game room reports everyone here.
    for (const auto& o : occupants)
        if (o.playerId >= 0) ++n;
    return n;
}

std::int32_t Room::SpectatorCount() const {
    std::int32_t n = 0;
    for (const auto& o : occupants)
        if (o.playerId < 0) ++n;
    return n;
}

std::int16_t WireCount(std::int32_t count) {
    // Clamping comes before the cast: 40000 becomes 32767, where a bare cast would give -25536.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, 32767));
}

std::int64_t Group::MinEntry() const {
    // A missing, textual or fractional value means no minimum, because get() on a string would
    // throw.
    if (salon.contains("min_entery") && salon["min_entery"].is_number_integer())
        return salon["min_entery"].get<std::int64_t>();
    return 0;
}

bool SharesRoom(const User& a, const User& b, std::int32_t crowdRoomId) {
    for (auto id : a.rooms)
        if (id != crowdRoomId && b.InRoom(id)) return true;
    return false;
}

}  // namespace kolvar::server
