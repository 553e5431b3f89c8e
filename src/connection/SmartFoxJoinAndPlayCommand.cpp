/*
 * Acts on the join-and-play record kept by RoomService. Once its salon is joined, a table is
 * created or play now started there, and Fail() ends the sequence. When the signed-in user leaves
 * a game room, the record's salon is unsubscribed and the record cleared.
 */
#include "connection/SmartFoxJoinAndPlayCommand.h"

namespace kolvar::connection {

void SmartFoxJoinAndPlayCommand::Execute() {
    if (!Room || Room->Name() == "lobby" || Room->IsGame() || !RoomService || !SmartFoxService)
        return;
    auto info = RoomService->JoinAndPlayInfo();
    // Returning without Fail() lets the sequence carry on as an ordinary join.
    if (!info || info->RoomName.empty()) return;
    auto salon = SmartFoxService->Client().GetRoomByName(info->RoomName);
    if (!salon || !RoomService->IsJoined(salon)) return;
    if (info->PlayNow)
        RoomService->PlayNow(salon);
    else
        RoomService->CreateGame(salon, info->Settings);
    Fail();
}

void UserExitRoomCommand::Execute() {
    if (!SmartFoxService || !RoomService || !Room || !Room->IsGame()) return;
    if (!SmartFoxService->IsItMe(User)) return;
    auto info = RoomService->JoinAndPlayInfo();
    if (!info) return;
    RoomService->UnsubscribeRoom(info->RoomName);
    RoomService->SetJoinAndPlayInfo(nullptr);
}

}  // namespace kolvar::connection
