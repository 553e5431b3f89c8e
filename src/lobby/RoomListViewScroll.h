#pragma once
// The salon room screen's table list: entries {table room id, table room}, kept in table-number
// order, each drawn by a RoomListViewItem. The screen gives it the services its rows read (the
// signed-in user, the known users, pictures, texts) when it registers.
//
// It also keeps the players seated at its tables, so that rows recycled while scrolling find
// the occupants they have shown before: one user and one picture request per player, kept while
// he sits at a listed table.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/ISmartFoxService.h"
#include "framework/LocalizationService.h"
#include "lobby/STScroll.h"
#include "platform/base/Handle.h"
#include "platform/gameserver/User.h"
#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

class RoomListViewItemSeat;

class RoomListViewScroll : public engine::Cloneable<RoomListViewScroll, STScroll> {
public:
    std::shared_ptr<connection::ISmartFoxService> SmartFox;
    std::shared_ptr<connection::IProfilePictureService> Pictures;
    std::shared_ptr<framework::ILocalizationService> Localization;

    // A player seated at a listed table.
    struct Occupant {
        // The client's user of that name, or a stand-alone one built from his seat.
        gameserver::UserPtr user;
        std::shared_ptr<connection::TexturePromise> request;
        // The picture once it arrived; none while pending or when it failed.
        std::shared_ptr<engine::Texture> picture;
        bool standAlone = false;
        unsigned seen = 0;
    };

    std::string T(const std::string& text) const {
        return Localization ? Localization->_(text) : text;
    }

    // The player of that name sitting at seat: built on first sight, and taken again from the
    // client once it knows him (his picture is then asked for anew).
    Occupant& OccupantOf(const std::string& name, const table::GameRoomSeatHelper& seat);
    // Asks for the occupant's picture unless it was asked for already; seats showing him get it
    // when it arrives.
    void RequestPicture(const std::string& name, Occupant& occupant);
    // Seats to tell when a picture arrives; each one once.
    void AddSeat(RoomListViewItemSeat& seat);
    // Tables or seats changed: players no longer seated at a listed table are forgotten at the
    // end of the frame.
    void SeatsChanged() { seatsChanged_ = true; }
    size_t OccupantCount() const { return occupants_.size(); }

protected:
    // Stable and in place (an insertion sort): the entries are nearly always in order already,
    // and the list sorts at every refresh, scrolling included, so this must not allocate.
    void SortItems() override;
    void LateUpdate() override;

private:
    void ForgetUnseated();
    void PictureArrived(const std::string& name, const connection::TexturePromise* request,
                        const std::shared_ptr<engine::Texture>& picture);

    std::unordered_map<std::string, Occupant> occupants_;
    std::vector<base::Handle<RoomListViewItemSeat>> seats_;
    unsigned sweep_ = 0;
    bool seatsChanged_ = false;
};

}  // namespace kolvar::lobby
