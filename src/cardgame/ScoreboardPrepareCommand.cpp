/*
 * Sends the scoreboard request for the current table over the game server connection, or
 * dispatches the failure signal and stops when there is no room service or no current table.
 */
#include "cardgame/ScoreboardPrepareCommand.h"

#include "cardgame/KolvarExtensionCommands.h"

namespace kolvar::cardgame {

void ScoreboardPrepareCommand::Execute() {
    auto table = RoomService ? RoomService->CurrentGame() : nullptr;
    if (!table) {
        if (ScoreboardFailed) ScoreboardFailed->Dispatch();
        return;
    }
    if (SmartFoxService)
        SmartFoxService->Send(
            gameserver::ExtensionRequest{KolvarExtensionCommands::GetScoreboard,
                                         gameserver::SFSObject::NewInstance(), table},
            connection::SmartFoxQueueType::NONE);
}

}  // namespace kolvar::cardgame
