#pragma once
// Installs the card table into a zone: one TableMachine per table room, its events turned into
// the table's variables and pushes ("$SGT", "$SG", "$SFC", "$SMC", "$PC", "$MNA", "$MC", "$LMC",
// "$GF", "$GP", "$DTS", "$UVU", "$LC"), the table requests ("$SG", "$SWR", "$PC", "$GST", "$GP",
// "$LP", "$DTS"), robots as socketless users, a leaver's seat held and given back through "$JR",
// and the control operations that script a table. Run it after the lobby's extensions, on the
// event loop:
//     server.Run([](Zone& zone) { InstallLobbyExtensions(zone); InstallTableArea(zone, {}); });

namespace kolvar::server {

class Zone;

struct TableAreaOptions {
    bool fastRobots = false;  // robots play without delay
};

void InstallTableArea(Zone& zone, TableAreaOptions options);

}  // namespace kolvar::server
