/*
 * Keeps the table state in memory and derives seat geometry from it. The local seat, or the
 * owner's seat when there is none, is the anchor; CalculateSlot counts round the table from it,
 * and GetPosition and GetSlot translate between seat numbers and screen places on top of that.
 * Turn changes go through SetActiveSlot, which stores the turn and then signals it. Room updates
 * feed only the pot history. Inject must run before PostConstruct, which uses the injected
 * signals.
 */
#include "table/IngameModel.h"

#include <algorithm>

#include "table/GameRoomHelper.h"

namespace kolvar::table {

IngameModel::IngameModel() {
    // No room service is set yet, so the pot reads 0 here. PostConstruct resets again once the
    // current table can be asked.
    Reset();
}

void IngameModel::Inject(inject::Injector& in) {
    roomService_ = in.Get<connection::IRoomService>();
    roomVariablesUpdate_ = in.Get<connection::SmartFoxRoomVariablesUpdateSignal>();
    activeSlotChanged_ = in.Get<IngameActiveSlotChangedSignal>();
}

void IngameModel::PostConstruct() {
    Reset();
    // Reset writes the turn without a signal, and SetActiveSlot(-1) would return early because the
    // value is already -1. Listeners therefore get their initial state from this direct dispatch.
    if (activeSlotChanged_) activeSlotChanged_->Dispatch(-1, IngamePlayerPosition::None);
    // The model lives as long as the application: the listener is never removed.
    if (roomVariablesUpdate_)
        roomVariablesUpdate_->AddListener(this, &IngameModel::OnRoomVariablesUpdate);
}

gameserver::RoomPtr IngameModel::CurrentGame() const {
    return roomService_ ? roomService_->CurrentGame() : nullptr;
}

// The fallback applies only without a table. A table's own capacity is returned as it is, even 0,
// so callers that divide by it need their own guard.
std::int32_t IngameModel::Capacity(std::int32_t fallback) const {
    auto game = CurrentGame();
    return game ? game->MaxUsers() : fallback;
}

bool IngameModel::AmIOwner() const {
    auto game = CurrentGame();
    return game && slot_ == GameRoomHelper::OwnerSlot(game);
}

std::int32_t IngameModel::PartnerSlot() const {
    // Half the table away: two seats on with four, one with two. From seat 3 of 4 the partner is
    // seat 1.
    return CalculateSlot(Capacity(4) / 2, -1, -1);
}

std::int32_t IngameModel::SlotFixed() const {
    if (slot_ > 0) return slot_;
    auto game = CurrentGame();
    return game ? GameRoomHelper::OwnerSlot(game) : 1;
}

std::int32_t IngameModel::CalculateSlot(std::int32_t add, std::int32_t currentSlot,
                                        std::int32_t maxPlayers) const {
    if (currentSlot <= 0) currentSlot = SlotFixed();
    if (maxPlayers <= 0) maxPlayers = Capacity(4);
    // A room without a capacity cannot be a table; count over four rather than divide by zero.
    if (maxPlayers <= 0) maxPlayers = 4;
    std::int32_t r = add % maxPlayers;
    // In C++ the remainder keeps the sign of the dividend. For add -1 from seat 1 of 4, r becomes
    // 3 and the result is seat 4.
    if (r < 0) r += maxPlayers;
    // Wide: a seat number from the wire may be anything up to the largest int.
    const std::int64_t slot = (static_cast<std::int64_t>(currentSlot) - 1 + r) % maxPlayers;
    return static_cast<std::int32_t>(slot) + 1;
}

IngamePlayerPosition IngameModel::GetPosition(std::int32_t slot, std::int32_t maxPlayers) const {
    const std::int32_t size = maxPlayers > 0 ? maxPlayers : Capacity(0);
    // Tested first so the anchor seat stays at the bottom even when a step round a small table
    // lands on it again. With seat 3 at the bottom of four, seat 4 is right, 1 top and 2 left.
    if (slot == SlotFixed()) return IngamePlayerPosition::Bottom;
    if (size == 2)
        return slot == CalculateSlot(1, -1, -1) ? IngamePlayerPosition::Top
                                                : IngamePlayerPosition::None;
    if (slot == CalculateSlot(1, -1, -1)) return IngamePlayerPosition::Right;
    if (slot == CalculateSlot(2, -1, -1)) return IngamePlayerPosition::Top;
    if (slot == CalculateSlot(3, -1, -1)) return IngamePlayerPosition::Left;
    return IngamePlayerPosition::None;
}

std::int32_t IngameModel::GetSlot(IngamePlayerPosition position, std::int32_t maxPlayers) const {
    const std::int32_t size = maxPlayers > 0 ? maxPlayers : Capacity(0);
    // With two seats, a place other than Top answers the bottom seat, including None.
    if (size == 2)
        return position == IngamePlayerPosition::Top ? CalculateSlot(1, -1, -1) : SlotFixed();
    switch (position) {
        case IngamePlayerPosition::Right:
            return CalculateSlot(1, -1, -1);
        case IngamePlayerPosition::Top:
            return CalculateSlot(2, -1, -1);
        case IngamePlayerPosition::Left:
            return CalculateSlot(3, -1, -1);
        default:
            return SlotFixed();
    }
}

IngamePlayerPosition IngameModel::PositionOf(std::int32_t slot) const {
    // Rejects numbers that are no seat before the mapping, which would otherwise accept an
    // out-of-range owner seat as the bottom one.
    if (slot <= 0) return IngamePlayerPosition::None;
    auto game = CurrentGame();
    if (game && slot > game->MaxUsers()) return IngamePlayerPosition::None;
    return GetPosition(slot, -1);
}

void IngameModel::SetActiveSlot(std::int32_t value) {
    // The inner max keeps the upper bound from falling below -1, since std::clamp requires ordered
    // bounds.
    const std::int32_t clamped = std::clamp(value, -1, std::max(Capacity(4), -1));
    if (clamped == activeSlot_) return;
    // Pauses are not recorded as a previous turn: going 2, -1, 3 leaves the previous seat at 2.
    if (activeSlot_ != -1) previousSlot_ = activeSlot_;
    // Stored before the dispatch, so listeners that query the model already see the new turn.
    activeSlot_ = clamped;
    if (activeSlotChanged_) activeSlotChanged_->Dispatch(clamped, ActivePosition());
}

void IngameModel::SetActivePosition(IngamePlayerPosition position) {
    // None needs its own case because GetSlot would answer the bottom seat for it.
    SetActiveSlot(position == IngamePlayerPosition::None ? -1 : GetSlot(position, -1));
}

void IngameModel::Reset() {
    currentCanak_ = 0;
    auto game = CurrentGame();
    lastCanak_ = game ? GameRoomHelper::Canak(game) : 0;
    openGameStartingView_ = true;
    isGameViewAdded_ = false;
    previousSlot_ = -1;
    activeSlot_ = -1;
    // With no local seat, SlotFixed falls back to the owner's seat until SetSlot is called.
    slot_ = 0;
    playerIndicators_.clear();
}

void IngameModel::RegisterPlayerIndicator(IngamePlayerPosition position, Rect rect) {
    playerIndicators_.insert_or_assign(position, std::move(rect));
}

Rect IngameModel::GetPlayerIndicator(IngamePlayerPosition position) const {
    auto it = playerIndicators_.find(position);
    return it == playerIndicators_.end() ? Rect{} : it->second;
}

Rect IngameModel::GetPlayerIndicator(std::int32_t slot) const {
    auto position = GetPosition(slot, -1);
    if (position == IngamePlayerPosition::None) return {};
    return GetPlayerIndicator(position);
}

void IngameModel::OnRoomVariablesUpdate(const gameserver::RoomPtr& room, const connection::Names&,
                                        const gameserver::EventPtr&) {
    auto game = CurrentGame();
    // Rooms are matched by id, not by pointer, and updates of other rooms are ignored.
    if (!game || !room || room->Id() != game->Id()) return;
    const std::int32_t pot = GameRoomHelper::Canak(room);
    // Only a real change shifts the history. When a pot of 500 drops to 0, the last value becomes
    // 500, and further updates with 0 leave it there.
    if (pot != currentCanak_) {
        lastCanak_ = currentCanak_;
        currentCanak_ = pot;
    }
}

}  // namespace kolvar::table
