#pragma once
// Installs the lobby's extension commands into a zone: "$CT", "$OAP", "$MBP" (accepted
// silently), "$S", "$GL", "$PGT", "$PNR", "$PN", "$JR", "$CGR", "$STP" and "$SUS", plus the leave
// hook that frees a seat. Run it on the event loop, e.g.
//     server.Run([](Zone& zone) { InstallLobbyExtensions(zone); });
// Registrations survive scenario loads.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace kolvar::server {

class Zone;
struct Room;
struct User;

void InstallLobbyExtensions(Zone& zone);
// "$TP", "$GBU", "$CPUV" and "$DC"; part of InstallLobbyExtensions.
void InstallLobbyLists(Zone& zone);

// Pushes "$UVU" to the owner with the listed variables' current values.
void PushUserVariableUpdate(Zone& zone, User& user, std::initializer_list<const char*> names);

// Sets a user's privilege id and tells every session that knows the user (the user included)
// with "$SUPL" {"userId", "privilegeId"}.
void PushPrivilegeUpdate(Zone& zone, User& user, std::int16_t privilege);

}  // namespace kolvar::server
