/*
 * Ends a pause message's sequence for seated players and records joined game rooms.
 */
#include "connection/StandInCommands.h"

#include "connection/ConnectionRegistry.h"

namespace kolvar::connection {

void CheckPauseGameCommand::Execute() {
    if (Command != kActsOn) return;
    auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    // Spectators leave here, so the sequence continues to the next command.
    if (!game || !me || me->IsSpectatorInRoom(game->Id())) return;
    Fail();
}

void SmartFoxJoinedGameCommand::Execute() {
    if (Room && Room->IsGame()) ConnectionRegistry::joinedGameRoom = Room;
}

}  // namespace kolvar::connection
