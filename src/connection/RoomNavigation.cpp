/*
 * Moves the player towards the target held in ConnectionRegistry, one request per call. The order
 * of the tests is the order of the steps: pick a game type, leave the table, leave the salon,
 * enter the new one, join the table.
 */
#include "connection/RoomNavigation.h"

#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

using S = ConnectionRegistry;

void RoomNavigation::NextReset() {
    framework::SOManager::nextReset();
}

// From salon "A" to table "T" in "B": one call unsubscribes "A", the next, once joinedGroup is
// empty, subscribes "B", and a later one joins "T".
void RoomNavigation::Next() {
    auto rooms = S::RoomService.lock();
    auto smartFox = S::SmartFoxService.lock();

    if (S::nextRoomGroup.empty() && S::nextRoomName.empty() && S::nextGameType == 0) {
        NextReset();
        if (!S::joinedGroup.empty() && S::homePlayNow) {
            S::homePlayNow = false;
            S::HomeScreen.Call([](IHomeScreenNavigation& home) { home.PlayNowOnRoom(); });
        }
        return;
    }
    if (S::nextGameType != 0) {
        auto params = gameserver::SFSObject::NewInstance();
        params->PutInt("gt", S::nextGameType);
        S::nextGameType = 0;
        if (smartFox)
            smartFox->Send(gameserver::ExtensionRequest{SmartFoxExtensionCommands::PickGameType,
                                                        params, nullptr},
                           SmartFoxQueueType::NONE);
        return;
    }
    // RoomService resets joinedGameRoom when the leave is answered; until then each call stops
    // here.
    if (S::joinedGameRoom) {
        if (rooms) rooms->LeaveGame(S::joinedGameRoom);
        return;
    }
    if (!S::joinedGroup.empty() && !S::nextRoomGroup.empty() &&
        S::joinedGroup != S::nextRoomGroup) {
        if (rooms) rooms->UnsubscribeRoom(S::joinedGroup);
        return;
    }
    if (S::joinedGroup.empty() && !S::nextRoomGroup.empty()) {
        if (rooms) rooms->SubscribeRoom(S::nextRoomGroup);
        S::nextRoomGroup.clear();
        return;
    }
    if (!S::nextRoomName.empty()) {
        S::HomeScreen.Call([](IHomeScreenNavigation& home) { home.DestroyFortuneWheel(); });
        // JoinGame takes a seat of 0 or less as a spectator, so an unset seat becomes 1, while a
        // negative one still means watching.
        const std::int32_t seat = S::nextRoomSlot == 0 ? 1 : S::nextRoomSlot;
        const std::string table = S::nextRoomName;
        S::nextRoomGroup.clear();
        S::nextRoomName.clear();
        S::nextRoomSlot = 0;
        if (rooms) rooms->JoinGame(table, seat);
    }
}

}  // namespace kolvar::connection
