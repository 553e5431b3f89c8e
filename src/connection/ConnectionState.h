#pragma once
// Process-wide state of the connection that code outside the injection reaches: the current
// client and services, where the user is (salon group, open table), and the room-navigation
// target. Main thread only, plain fields without notification. The shared-state class of the
// framework forwards its fields of the same names here.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/gameserver/GameServerClient.h"
#include "platform/gameserver/Room.h"
#include "platform/inject/InstanceHandle.h"

namespace kolvar::connection {

class ISmartFoxService;
class IRoomService;
class IProfilePictureService;

// What the room navigation needs of the home screen; its mediator implements it and sets the
// handle while it exists.
class IHomeScreenNavigation : public virtual engine::Trackable {
public:
    virtual ~IHomeScreenNavigation() = default;
    virtual void PlayNowOnRoom() = 0;
    virtual void DestroyFortuneWheel() = 0;
};

struct ConnectionState {
    static inline std::weak_ptr<gameserver::GameServerClient> Client;
    static inline std::weak_ptr<ISmartFoxService> SmartFoxService;
    static inline std::weak_ptr<IRoomService> RoomService;
    static inline std::weak_ptr<IProfilePictureService> ProfilePictureService;

    // Location, cleared before every connection (Reset).
    static inline std::string joinedGroup;
    static inline gameserver::RoomPtr joinedGameRoom;

    // Navigation target; survives connection losses.
    static inline std::int32_t nextGameType = 0;
    static inline std::string nextRoomGroup;
    static inline std::string nextRoomName;
    static inline std::int32_t nextRoomSlot = 0;
    static inline bool homePlayNow = false;

    // Friend user names of the signed-in user (filled by the friends area).
    static inline std::set<std::string, std::less<>> myFriendList;

    static inline inject::InstanceHandle<IHomeScreenNavigation> HomeScreen{"HomeViewMediator.Instance"};

    // What belongs to one connection.
    static void Reset() {
        joinedGroup.clear();
        joinedGameRoom.reset();
        myFriendList.clear();
    }
    // Everything, for tests.
    static void ResetAllForTests() {
        Reset();
        Client.reset();
        SmartFoxService.reset();
        RoomService.reset();
        ProfilePictureService.reset();
        nextGameType = 0;
        nextRoomGroup.clear();
        nextRoomName.clear();
        nextRoomSlot = 0;
        homePlayNow = false;
    }
};

}  // namespace kolvar::connection
