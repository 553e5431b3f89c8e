#pragma once
// The salon user list's mediator: fills the list from the current salon's room, adds the visible
// users who arrive, removes those who leave, and lets the user drag the list by its mover button
// where the layout allows it.

#include <map>
#include <memory>
#include <string>

#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "lobby/RoomUserListView.h"
#include "platform/engine/Vector.h"

namespace kolvar::lobby {

class RoomUserListViewMediator : public framework::LoggingMediatorOf<RoomUserListView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void Update() override;

    // The users listed, by game-server name.
    const std::map<std::string, gameserver::UserPtr>& Users() const { return _users; }
    bool Dragging() const { return _moveButtonDown; }

private:
    void UpdateUsers();
    void OnUserEnterRoom(const gameserver::RoomPtr& room);
    void OnUserExitRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user);
    bool IsCurrentSalon(const gameserver::RoomPtr& room) const;
    // The pointer in the space of the view's parent.
    std::optional<engine::Vector2> PointerPoint(engine::Vector2 screen) const;
    void BeginDrag(engine::Vector2 screen);

    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<connection::SmartFoxUserEnterRoomSignal> userEnter_;
    std::shared_ptr<connection::SmartFoxUserExitRoomSignal> userExit_;

    std::map<std::string, gameserver::UserPtr> _users;
    engine::Vector2 _mouseDiff{};
    bool _moveButtonDown = false;
};

}  // namespace kolvar::lobby
