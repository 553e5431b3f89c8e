#pragma once
// The room-navigation step machine over ConnectionRegistry's target: each call does at most one
// thing and the server's answer calls it again.

namespace kolvar::connection {

struct RoomNavigation {
    // One step.
    static void Next();
    // Clears the target (game type, salon, table, seat).
    static void NextReset();
};

}  // namespace kolvar::connection
