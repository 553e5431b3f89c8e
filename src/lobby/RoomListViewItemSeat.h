#pragma once
// One seat of a table row: the seated player with name and picture, a robot mark during a hand,
// or a free place to sit ("OTUR"). A tap on a free seat joins the table at that seat. Everything
// is drawn from the seat's variables at each redraw; the occupant and his picture come from the
// list, which asks for each player's picture once.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "connection/IProfilePictureService.h"
#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/User.h"
#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

class RoomListViewScroll;

class RoomListViewItemSeat : public engine::Cloneable<RoomListViewItemSeat> {
public:
    static constexpr const char* kRobotPicture = "Game-Bot";

    std::optional<table::GameRoomSeatHelper> Seat;
    bool GameActive = false;
    // Seat n's reservation: the user name it is kept for, empty when it is free to all.
    std::array<std::string, 4> CanSitSlot;
    base::Handle<engine::Text> SitText;
    base::Handle<engine::RawImage> ProfilePicture;
    base::Handle<engine::Text> NameText;
    base::Handle<engine::SceneObject> Block, Border, ProfilePictureContainer;
    std::string DefaultProfilePicture, DefaultProfilePictureFemale;
    std::string profileUserId;

    void SetSeat(std::optional<table::GameRoomSeatHelper> seat, bool gameActive,
                 const std::array<std::string, 4>& canSit);
    // The occupant drawn last: the client's user, or one made from the seat record.
    const gameserver::UserPtr& User() const { return _user; }
    // From the list: the picture of that player arrived.
    void PictureArrived(const std::string& name, const std::shared_ptr<engine::Texture>& picture);
    bool Tappable() const { return tappable_; }
    // Whether the seat is shown as a robot's.
    bool ShowsRobot() const { return robot_; }

    void RemapReferences(const engine::CopyMap& map) override;

protected:
    void Start() override;

private:
    void OnSeatUpdated();
    void OnTap();
    void ShowDefault();
    // The occupant's picture, or the default one while it has not arrived.
    void ShowPicture(const std::shared_ptr<engine::Texture>& picture);
    RoomListViewScroll* List();
    bool OpenToMe(const std::string& me) const;

    std::string _defaultPicture;
    gameserver::UserPtr _user;
    bool tappable_ = false;
    bool robot_ = false;
    bool registered_ = false;
    base::Handle<RoomListViewScroll> list_;
};

}  // namespace kolvar::lobby
