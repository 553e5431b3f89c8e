/*
 * Builds a readable text for a numeric error code by picking a template from a fixed table and
 * replacing its numbered markers with the parameters.
 */
#include "platform/gameserver/ErrorMessages.h"

namespace kolvar::gameserver {

namespace {

// The position in this table is the code, so entries must not be reordered, removed or inserted in
// the middle. Codes 25 and 27 have the same text, and both must stay to keep later codes in place.
const char* const kTemplates[] = {
    "Client API version too old: {0} sent, {1} required",
    "Zone {0} does not exist",
    "User name {0} not recognised",
    "Wrong password for {0}",
    "User {0} is banned",
    "Zone {0} is full",
    "User {0} is already logged in zone {1}",
    "The server is full",
    "Zone {0} is inactive",
    "User name {0} has bad words (filtered: {1})",
    "Guests are not allowed in zone {0}",
    "IP address {0} is banned",
    "A room named {0} already exists",
    "Group not available (room {0}, group {1})",
    "Bad room name length (min {0}, max {1}, got {2})",
    "Room name has bad words: {0}",
    "The zone cannot take more rooms",
    "Room creation limit of {0} per session reached",
    "Room creation failed, bad parameter: {0}",
    "User {0} already joined the room",
    "Room {0} is full",
    "Wrong password for room {0}",
    "Room does not exist",
    "Room {0} is locked",
    "Group {0} is already subscribed",
    "Group {0} does not exist",
    "Group {0} is not subscribed",
    "Group {0} does not exist",
    "{0}",
    "Room {0} may not be renamed",
    "Room {0} may not change its password state",
    "Room {0} may not change its capacity",
    "No free player slot in room {0}",
    "No free spectator slot in room {0}",
    "Room {0} is not a game room",
    "Not joined in room {0}",
    "Buddy list could not be loaded: {0}",
    "Buddy list is full (size {0})",
    "Cannot block offline buddy {0}",
    "Too many buddy variables (limit {0})",
    "User does not match the access criteria of game {0}",
    "Quick join: no matching room",
    "Invitation reply invalid or too late",
};

}  // namespace

std::string ErrorMessage(std::int16_t code, const std::vector<std::string>& params) {
    // Both ends are tested before indexing, since code may be any 16-bit number.
    if (code < 0 || static_cast<size_t>(code) >= std::size(kTemplates)) return {};
    std::string text = kTemplates[code];
    for (size_t i = 0; i < 3; ++i) {
        const std::string marker = "{" + std::to_string(i) + "}";
        // A missing parameter counts as empty, so the marker vanishes instead of showing up in the
        // text. Code 5 with "Lobby" gives "Zone Lobby is full"; surplus parameters are ignored.
        const std::string value = i < params.size() ? params[i] : std::string();
        // The search resumes behind the inserted value. A value that itself contains the current
        // marker is therefore not expanded again, and the loop ends.
        for (size_t pos = text.find(marker); pos != std::string::npos;
             pos = text.find(marker, pos + value.size()))
            text.replace(pos, marker.size(), value);
    }
    return text;
}

}  // namespace kolvar::gameserver
