/*
 * Ends the sequence on its own command, unless there is no current game or user, or the user
 * merely spectates.
 */
#include "app/standins/StandInConnectionRows.h"

namespace kolvar::app {

void CheckPauseGameCommand::Execute() {
    if (Command != kActsOn) return;
    auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    if (!game || !me || me->IsSpectatorInRoom(game->Id())) return;
    Fail();
}

}  // namespace kolvar::app
