/*
 * Works out which seat appears at each place of the table screen, and who or what occupies it.
 * Assign resets the model, finds the local seat by name, lays the places out from that seat, then
 * fills each with a user or a robot mark and an action. The order matters, because the slot
 * calculations and the owner test read the slot stored in the model.
 */
#include "table/SeatLayout.h"

#include <array>

#include "table/GameRoomHelper.h"

namespace kolvar::table {

using gameserver::SFSDataType;
using gameserver::VariableType;

std::set<std::int32_t> SeatLayout::RobotSeats(const gameserver::RoomPtr& room) {
    std::set<std::int32_t> seats;
    const auto* v = room ? room->GetVariable(GameRoomHelper::ROBOT_SLOTS) : nullptr;
    if (!v || v->Type() != VariableType::Array) return seats;
    auto array = v->GetSFSArrayValue();
    if (!array) return seats;
    for (size_t i = 0; i < array->Size(); ++i) {
        // Each entry is read by its stored type, so byte, short and int lists all work; a seat
        // listed twice counts once.
        switch (array->GetElementType(i).value_or(SFSDataType::Null)) {
            case SFSDataType::Byte:
                seats.insert(array->GetByte(i));
                break;
            case SFSDataType::Short:
                seats.insert(array->GetShort(i));
                break;
            case SFSDataType::Int:
                seats.insert(array->GetInt(i));
                break;
            default:
                break;
        }
    }
    return seats;
}

std::vector<SeatAssignment> SeatLayout::Assign(
    const gameserver::RoomPtr& room, IIngameModel& model, const std::string& myName,
    const std::function<gameserver::UserPtr(std::string_view)>& knownUser) {
    std::vector<SeatAssignment> seats;
    // Done before the room test, so a null room still leaves slot 0 and no indicators.
    model.SetSlot(0);
    model.ClearPlayerIndicators();
    if (!room) return seats;
    const std::int32_t capacity = room->MaxUsers();
    // Indexed by seat number; entry 0 stays unused.
    std::array<std::optional<GameRoomSeatHelper>, 5> objects;
    for (std::int32_t i = 1; i <= capacity && i <= 4; ++i) {
        objects[i] = GameRoomHelper::Seat(room, i);
        // The check for an empty name keeps a seat with an empty user id from being taken for the
        // local one.
        if (objects[i] && objects[i]->UserId() == myName && !myName.empty()) model.SetSlot(i);
    }
    const std::int32_t b = model.SlotFixed();
    using P = IngamePlayerPosition;
    auto place = [&](P position, std::int32_t slot) {
        SeatAssignment seat;
        seat.position = position;
        seat.slot = slot;
        seats.push_back(seat);
    };
    if (capacity == 2) {
        place(P::Bottom, b);
        place(P::Top, model.CalculateSlot(1, b, 2));
    } else if (capacity == 4) {
        place(P::Bottom, b);
        place(P::Right, model.CalculateSlot(1, b, 4));
        place(P::Top, model.CalculateSlot(2, b, 4));
        place(P::Left, model.CalculateSlot(3, b, 4));
    } else {
        return seats;
    }
    const auto robots = RobotSeats(room);
    const bool owner = GameRoomHelper::OwnerSlot(room) == model.Slot();
    // Inviting takes precedence over playing below, and a room name containing "SSA" rules it out.
    const bool mayInvite = owner && room->Name().find("SSA") == std::string::npos;
    for (auto& seat : seats) {
        // A slot outside 1 to 4 reads as an empty seat instead of indexing past the array.
        const auto& object = seat.slot >= 1 && seat.slot <= 4 ? objects[seat.slot] : std::nullopt;
        const std::string name = object ? object->UserId().value_or("") : std::string();
        if (name.empty()) {
            seat.isBot = robots.count(seat.slot) > 0;
        } else {
            // The client's own user object is preferred; the seat's data is the fallback.
            seat.user = knownUser ? knownUser(name) : nullptr;
            if (!seat.user) seat.user = object->GetAsUser();
        }
        // A seat holder the client does not know (id 0) offers nothing.
        if (!seat.user || seat.user->Id() != 0)
            seat.action = mayInvite              ? SeatAction::Invite
                          : model.AmISpectator() ? SeatAction::Play
                                                 : SeatAction::None;
    }
    return seats;
}

}  // namespace kolvar::table
