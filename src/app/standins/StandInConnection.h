#pragma once
// Stand-ins for the game-server connection subsystem until it is built.

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_COMMAND(SmartFoxJoinAndPlayCommand)
KOLVAR_STANDIN_COMMAND(SmartFoxConnectionResultCommand)
KOLVAR_STANDIN_COMMAND(SmartFoxConnectionLostCommand)
KOLVAR_STANDIN_COMMAND(UserExitRoomCommand)
KOLVAR_STANDIN_COMMAND(RequestEmailCommand)
KOLVAR_STANDIN_COMMAND(ParseEmailCommand)
KOLVAR_STANDIN_COMMAND(UpdateUserVariablesCommand)
KOLVAR_STANDIN_SERVICE(ISmartFoxService, SmartFoxService)
KOLVAR_STANDIN_SERVICE(IRoomService, RoomService)
KOLVAR_STANDIN_SERVICE(IProfilePictureService, ProfilePictureService)

}  // namespace kolvar::app
