#pragma once
// The global chat and its store: the public channel ("$OCGC", "$GCM", "$GCC" for staff), private
// conversations ("$PCM", "$SPC", "$DPM"), complaints about a message ("$SCC") and the vibration
// "$V". Every private message is checked as the system's private messages are, with the same
// refusal notices. The store is a section of the state file and goes with a scenario load. Install
// it on the event loop:
//     server.Run([](Zone& zone) { InstallGlobalChat(zone); });

namespace kolvar::server {

class Zone;

void InstallGlobalChat(Zone& zone);

}  // namespace kolvar::server
