#pragma once
// The one shared record of the table the user has joined: which seat is drawn where (the local
// player, or for a spectator the owner's seat, always at the bottom), whose turn it is, and the
// small pieces of table state several screens share. The table screen writes the local seat and
// the seat widgets, the card game writes the turn.

#include <cstdint>

#include "platform/gameserver/SFSObject.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::table {

class IIngameModel {
public:
    virtual ~IIngameModel() = default;

    // The pot before its last change: a won pot the server emptied still tells its size.
    virtual std::int32_t LastCanak() const = 0;
    virtual void SetLastCanak(std::int32_t value) = 0;
    // Whether the server lets the local player leave before the game starts.
    virtual bool CanLeave() const = 0;
    virtual void SetCanLeave(bool value) = 0;
    virtual bool IsGameViewAdded() const = 0;
    virtual void SetIsGameViewAdded(bool value) = 0;
    virtual bool AmISpectator() const = 0;
    virtual bool AmIOwner() const = 0;
    // The local player's seat; 0 for a spectator.
    virtual std::int32_t Slot() const = 0;
    virtual void SetSlot(std::int32_t value) = 0;
    // The seat opposite the bottom one (the partner with four seats, the opponent with two).
    virtual std::int32_t PartnerSlot() const = 0;
    // The seat drawn at the bottom.
    virtual std::int32_t SlotFixed() const = 0;
    virtual bool OpenGameStartingView() const = 0;
    virtual void SetOpenGameStartingView(bool value) = 0;
    virtual bool WaitForPotAnimation() const = 0;
    virtual void SetWaitForPotAnimation(bool value) = 0;
    virtual gameserver::SFSObjectPtr GameFinishedData() const = 0;
    virtual void SetGameFinishedData(gameserver::SFSObjectPtr value) = 0;
    virtual std::int32_t PreviousSlot() const = 0;
    virtual IngamePlayerPosition PreviousPosition() const = 0;
    // The seat whose turn it is, -1 for none. Setting it clamps to [-1, seats] and raises
    // IngameActiveSlotChangedSignal when the stored value changes.
    virtual std::int32_t ActiveSlot() const = 0;
    virtual void SetActiveSlot(std::int32_t value) = 0;
    virtual IngamePlayerPosition ActivePosition() const = 0;
    virtual void SetActivePosition(IngamePlayerPosition position) = 0;
    // Seconds per move; 0 or less: no move countdown.
    virtual float MaxPlayTimeSecs() const = 0;
    virtual void SetMaxPlayTimeSecs(float value) = 0;

    // Between two tables: no seat, no turn, no indicators, the start panel allowed again.
    virtual void Reset() = 0;
    virtual void ClearPlayerIndicators() = 0;
    // The seat widget's rectangle at a place; one per place, the last registered wins.
    virtual void RegisterPlayerIndicator(IngamePlayerPosition position, Rect rect) = 0;
    virtual Rect GetPlayerIndicator(IngamePlayerPosition position) const = 0;
    virtual Rect GetPlayerIndicator(std::int32_t slot) const = 0;

    // maxPlayers ≤ 0 means the current table's capacity; it only chooses between the two-seat and
    // the four-seat mapping.
    virtual IngamePlayerPosition GetPosition(std::int32_t slot, std::int32_t maxPlayers) const = 0;
    virtual std::int32_t GetSlot(IngamePlayerPosition position, std::int32_t maxPlayers) const = 0;
    // The seat `add` places after `currentSlot` (≤ 0: SlotFixed), cyclic over `maxPlayers` (≤ 0:
    // the current table's capacity, 4 without a table); a negative `add` counts backwards.
    virtual std::int32_t CalculateSlot(std::int32_t add, std::int32_t currentSlot,
                                       std::int32_t maxPlayers) const = 0;
};

}  // namespace kolvar::table
