#pragma once
// The game-server connection's types under the names the main context wires.

#include "connection/AfterLoginRequests.h"
#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ParseEmailCommand.h"
#include "connection/SmartFoxConnectionLostCommand.h"
#include "connection/SmartFoxJoinAndPlayCommand.h"
#include "connection/UpdateUserVariablesCommand.h"

namespace kolvar::app {

using connection::IProfilePictureService;
using connection::IRoomService;
using connection::ISmartFoxService;
using connection::ParseEmailCommand;
using connection::RequestEmailCommand;
using connection::SmartFoxConnectionLostCommand;
using connection::SmartFoxJoinAndPlayCommand;
using connection::UpdateUserVariablesCommand;
using connection::UserExitRoomCommand;

}  // namespace kolvar::app
