/*
 * Implements the typed getters of Event and the helper that builds one. Each getter asks Find for
 * one exact stored type and replaces a null result with false, zero, or an empty or null value.
 */
#include "platform/gameserver/Event.h"

namespace kolvar::gameserver {

bool Event::GetBool(std::string_view key) const {
    const bool* v = Find<bool>(key);
    return v && *v;
}

// Only a stored int64 counts. A field holding a double gives 0, not a rounded number.
std::int64_t Event::GetLong(std::string_view key) const {
    if (const auto* v = Find<std::int64_t>(key)) return *v;
    return 0;
}

// Integers are accepted as well, so a stored 5 reads as 5.0. Beyond 2^53 the conversion may lose
// low digits.
double Event::GetDouble(std::string_view key) const {
    if (const auto* v = Find<double>(key)) return *v;
    if (const auto* v = Find<std::int64_t>(key)) return static_cast<double>(*v);
    return 0;
}

// Returns a copy, so the result stays valid after the event is gone.
std::string Event::GetString(std::string_view key) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string();
}

UserPtr Event::GetUser(std::string_view key) const {
    const auto* v = Find<UserPtr>(key);
    return v ? *v : nullptr;
}

RoomPtr Event::GetRoom(std::string_view key) const {
    const auto* v = Find<RoomPtr>(key);
    return v ? *v : nullptr;
}

SFSObjectPtr Event::GetObject(std::string_view key) const {
    const auto* v = Find<SFSObjectPtr>(key);
    return v ? *v : nullptr;
}

SFSArrayPtr Event::GetArray(std::string_view key) const {
    const auto* v = Find<SFSArrayPtr>(key);
    return v ? *v : nullptr;
}

std::vector<std::string> Event::GetStrings(std::string_view key) const {
    const auto* v = Find<std::vector<std::string>>(key);
    return v ? *v : std::vector<std::string>();
}

std::vector<RoomPtr> Event::GetRooms(std::string_view key) const {
    const auto* v = Find<std::vector<RoomPtr>>(key);
    return v ? *v : std::vector<RoomPtr>();
}

InvitationPtr Event::GetInvitation(std::string_view key) const {
    const auto* v = Find<InvitationPtr>(key);
    return v ? *v : nullptr;
}

// Elements of an initializer list are const, so the parameters are copied into the map; only the
// type is moved. If a key is listed twice, one entry remains.
Event MakeEvent(std::string type,
                std::initializer_list<std::pair<const std::string, EventValue>> params) {
    return Event(std::move(type),
                 std::map<std::string, EventValue, std::less<>>(params.begin(), params.end()));
}

}  // namespace kolvar::gameserver
