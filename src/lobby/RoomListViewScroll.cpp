/*
 * Keeps the table entries in number order and remembers who sits at them. Seat widgets register
 * through AddSeat, fetch their player with OccupantOf and ask for his picture with RequestPicture;
 * when it loads, PictureArrived stores it and passes it to the registered seats. SeatsChanged only
 * sets a flag, and LateUpdate then drops the players who sit at no listed table.
 */
#include "lobby/RoomListViewScroll.h"

#include "lobby/RoomListViewItemSeat.h"

namespace kolvar::lobby {

namespace {
std::int32_t TableNumber(const STItemDataPtr& entry) {
    // A null entry, or one that holds no room, counts as table 0.
    if (!entry) return 0;
    auto room = entry->getData<gameserver::Room>();
    return room ? table::GameRoomHelper::No(*room) : 0;
}
}  // namespace

void RoomListViewScroll::SortItems() {
    // With numbers 3, 5, 4 the entry at index 2 has key 4: j stops at 1, since 3 is not greater, 5
    // moves up and 4 takes its place. The strict comparison leaves equal numbers in their order.
    for (size_t i = 1; i < Data.size(); ++i) {
        const std::int32_t key = TableNumber(Data[i]);
        size_t j = i;
        while (j > 0 && TableNumber(Data[j - 1]) > key) --j;
        if (j == i) continue;
        STItemDataPtr moving = std::move(Data[i]);
        for (size_t k = i; k > j; --k) Data[k] = std::move(Data[k - 1]);
        Data[j] = std::move(moving);
    }
}

RoomListViewScroll::Occupant& RoomListViewScroll::OccupantOf(
    const std::string& name, const table::GameRoomSeatHelper& seat) {
    // The reference returned below survives the adding of other players, as the map does not move
    // its elements, but not the erasing of this one in ForgetUnseated.
    auto client = SmartFox ? SmartFox->ClientPtr() : nullptr;
    auto known = client ? client->GetUserByName(name) : nullptr;
    Occupant& occupant = occupants_.try_emplace(name).first->second;
    occupant.seen = sweep_;
    // For a player the client knows, the record is renewed when it holds another user object. For
    // one it does not know, it is renewed when it has no user yet or still holds the client's
    // former one. A stand-alone record is otherwise kept, along with its picture request.
    if (known ? occupant.user != known : !occupant.user || !occupant.standAlone) {
        // Someone new, or one the client has come to know (his own user carries his picture's
        // address) or has forgotten since.
        if (occupant.request) occupant.request->RemoveAllListeners();
        // Replacing the whole record also drops the old request and picture, which lets
        // RequestPicture ask again for the new user.
        occupant = Occupant{known ? known : seat.GetAsUser(), nullptr, nullptr, !known, sweep_};
    }
    return occupant;
}

void RoomListViewScroll::RequestPicture(const std::string& name, Occupant& occupant) {
    if (occupant.request || !Pictures || !occupant.user) return;
    occupant.request = Pictures->Load(occupant.user, true);
    if (!occupant.request) return;
    // Serves only to recognise the request when its answer comes and is never dereferenced. The
    // request is stored on the occupant before Then, so the comparison in PictureArrived can
    // already succeed.
    const connection::TexturePromise* request = occupant.request.get();
    occupant.request->Then(base::MakeHandle(this),
                           [this, name, request](const std::shared_ptr<engine::Texture>& picture) {
                               PictureArrived(name, request, picture);
                           });
}

void RoomListViewScroll::PictureArrived(const std::string& name,
                                        const connection::TexturePromise* request,
                                        const std::shared_ptr<engine::Texture>& picture) {
    auto it = occupants_.find(name);
    // He left every listed table, or the request was for a user he no longer is.
    if (it == occupants_.end() || it->second.request.get() != request) return;
    // Kept for seats that come to show this player later; those showing him now are told below.
    it->second.picture = picture;
    for (const auto& seat : seats_)
        if (auto* s = seat.Get()) s->PictureArrived(name, picture);
}

void RoomListViewScroll::AddSeat(RoomListViewItemSeat& seat) {
    // Handles whose seats are gone are cleared out at each addition, so the vector does not keep
    // growing.
    std::erase_if(seats_, [](const base::Handle<RoomListViewItemSeat>& s) { return !s; });
    seats_.push_back(base::MakeHandle(&seat));
}

void RoomListViewScroll::LateUpdate() {
    STScroll::LateUpdate();
    // Runs after the base class's own work, and once for however many changes were reported in the
    // frame.
    if (seatsChanged_) ForgetUnseated();
}

void RoomListViewScroll::ForgetUnseated() {
    seatsChanged_ = false;
    // Raising the number makes the existing stamps stale. The loop stamps again the players found
    // at seats 1 to 4 of the listed tables, and whoever still carries an old number is erased.
    ++sweep_;
    for (const auto& entry : Data) {
        auto room = entry ? entry->getData<gameserver::Room>() : std::nullopt;
        if (!room || !*room) continue;
        for (std::int32_t n = 1; n <= 4; ++n) {
            auto seat = table::GameRoomHelper::Seat(*room, n);
            auto name = seat ? seat->UserId() : std::nullopt;
            if (!name) continue;
            if (auto it = occupants_.find(*name); it != occupants_.end()) it->second.seen = sweep_;
        }
    }
    std::erase_if(occupants_, [this](auto& entry) {
        if (entry.second.seen == sweep_) return false;
        // The listeners go before the record does, so a picture still loading is not delivered for
        // a forgotten player.
        if (entry.second.request) entry.second.request->RemoveAllListeners();
        return true;
    });
}

}  // namespace kolvar::lobby
