#pragma once
// The connection's view of the shared state: typed handles of the client and the services for
// code outside the injection, and the location and navigation-target fields, which are the
// framework's SOManager fields themselves (references), so there is one copy of each. Main
// thread only, plain fields without notification.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/SOManager.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/gameserver/Room.h"
#include "platform/inject/InstanceHandle.h"

namespace kolvar::connection {

class ISmartFoxService;
class IRoomService;
class IProfilePictureService;

// What the room navigation needs of the home screen; its mediator implements it and sets the
// handle while it exists.
class IHomeScreenNavigation : public virtual base::Trackable {
public:
    virtual ~IHomeScreenNavigation() = default;
    virtual void PlayNowOnRoom() = 0;
    virtual void DestroyFortuneWheel() = 0;
};

struct ConnectionRegistry {
    using SO = framework::SOManager;

    static inline std::weak_ptr<gameserver::GameServerClient> Client;
    static inline std::weak_ptr<ISmartFoxService> SmartFoxService;
    static inline std::weak_ptr<IRoomService> RoomService;
    static inline std::weak_ptr<IProfilePictureService> ProfilePictureService;

    // Location, cleared before every connection (SOManager::Reset).
    static inline std::string& joinedGroup = SO::joinedGroup;
    static inline gameserver::RoomPtr& joinedGameRoom = SO::joinedGameRoom;

    // Navigation target; survives connection losses.
    static inline std::int32_t& nextGameType = SO::nextGameType;
    static inline std::string& nextRoomGroup = SO::nextRoomGroup;
    static inline std::string& nextRoomName = SO::nextRoomName;
    static inline std::int32_t& nextRoomSlot = SO::nextRoomSlot;
    static inline bool& homePlayNow = SO::homePlayNow;

    static inline inject::InstanceHandle<IHomeScreenNavigation> HomeScreen{
        "HomeViewMediator.Instance"};

    // Publishes the client and a service in the shared state. The shared state holds them without
    // owning them: the contexts own their singletons.
    static void SetClient(const std::shared_ptr<gameserver::GameServerClient>& client) {
        Client = client;
        SO::Client = client;
    }
    template <typename T>
    static std::shared_ptr<void> Unowned(T* service) {
        return std::shared_ptr<void>(std::shared_ptr<void>{}, static_cast<void*>(service));
    }

    // Everything, for tests.
    static void ResetAllForTests() {
        SO::Reset();
        Client.reset();
        SmartFoxService.reset();
        RoomService.reset();
        ProfilePictureService.reset();
        SO::Client.reset();
        SO::SmartFoxService.reset();
        SO::RoomService.reset();
        SO::ProfilePictureService.reset();
        SO::nextReset();
        SO::homePlayNow = false;
    }
};

}  // namespace kolvar::connection
