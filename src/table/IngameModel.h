/*
 * Keeps the table state that screens and services share: the player's own seat, the seat in turn
 * and the one before it, a few view flags and the finished game's data. Most members are plain
 * stores behind the interface's getters and setters. Positions are not stored; they are worked out
 * from seat numbers through PositionOf whenever they are asked for. Inject takes the room service
 * and signals, and PostConstruct then resets the model and starts the pot tracking, so it has to
 * run after Inject.
 */
#pragma once
// The table model: seat arithmetic over the current table room, the turn and its previous seat,
// and pot tracking from the table's variables. Created on its first injection and kept for the
// application's life.

#include <map>
#include <memory>

#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/Injector.h"
#include "table/IIngameModel.h"

namespace kolvar::table {

// Virtual inheritance leaves a single Trackable part in the object, even if a further derived
// class reaches Trackable by another path as well.
class IngameModel : public IIngameModel, public virtual base::Trackable {
public:
    IngameModel();

    void Inject(inject::Injector& in);
    // Reset, the turn reported as nobody's once, and the pot tracking started.
    void PostConstruct();

    std::int32_t LastCanak() const override { return lastCanak_; }
    void SetLastCanak(std::int32_t value) override { lastCanak_ = value; }
    bool CanLeave() const override { return canLeave_; }
    void SetCanLeave(bool value) override { canLeave_ = value; }
    bool IsGameViewAdded() const override { return isGameViewAdded_; }
    void SetIsGameViewAdded(bool value) override { isGameViewAdded_ = value; }
    // Seat 0 or below counts as watching, so a new model, whose slot_ is 0, reports a spectator
    // until SetSlot stores 1 or more.
    bool AmISpectator() const override { return slot_ <= 0; }
    bool AmIOwner() const override;
    std::int32_t Slot() const override { return slot_; }
    void SetSlot(std::int32_t value) override { slot_ = value; }
    std::int32_t PartnerSlot() const override;
    std::int32_t SlotFixed() const override;
    bool OpenGameStartingView() const override { return openGameStartingView_; }
    void SetOpenGameStartingView(bool value) override { openGameStartingView_ = value; }
    bool WaitForPotAnimation() const override { return waitForPotAnimation_; }
    void SetWaitForPotAnimation(bool value) override { waitForPotAnimation_ = value; }
    gameserver::SFSObjectPtr GameFinishedData() const override { return gameFinishedData_; }
    void SetGameFinishedData(gameserver::SFSObjectPtr value) override {
        gameFinishedData_ = std::move(value);
    }
    std::int32_t PreviousSlot() const override { return previousSlot_; }
    // Derived from previousSlot_ at each call, so there is no second field to keep in step with
    // the seat.
    IngamePlayerPosition PreviousPosition() const override { return PositionOf(previousSlot_); }
    std::int32_t ActiveSlot() const override { return activeSlot_; }
    void SetActiveSlot(std::int32_t value) override;
    IngamePlayerPosition ActivePosition() const override { return PositionOf(activeSlot_); }
    void SetActivePosition(IngamePlayerPosition position) override;
    float MaxPlayTimeSecs() const override { return maxPlayTimeSecs_; }
    void SetMaxPlayTimeSecs(float value) override { maxPlayTimeSecs_ = value; }

    void Reset() override;
    // Forgets the registered rectangles only; the seats and the turn stay as they are.
    void ClearPlayerIndicators() override { playerIndicators_.clear(); }
    void RegisterPlayerIndicator(IngamePlayerPosition position, Rect rect) override;
    Rect GetPlayerIndicator(IngamePlayerPosition position) const override;
    Rect GetPlayerIndicator(std::int32_t slot) const override;

    IngamePlayerPosition GetPosition(std::int32_t slot, std::int32_t maxPlayers) const override;
    std::int32_t GetSlot(IngamePlayerPosition position, std::int32_t maxPlayers) const override;
    std::int32_t CalculateSlot(std::int32_t add, std::int32_t currentSlot,
                               std::int32_t maxPlayers) const override;

private:
    gameserver::RoomPtr CurrentGame() const;
    // The current table's capacity, or `fallback` without a table.
    std::int32_t Capacity(std::int32_t fallback) const;
    IngamePlayerPosition PositionOf(std::int32_t slot) const;
    void OnRoomVariablesUpdate(const gameserver::RoomPtr& room, const connection::Names& names,
                               const gameserver::EventPtr& event);

    std::shared_ptr<connection::IRoomService> roomService_;
    std::shared_ptr<connection::SmartFoxRoomVariablesUpdateSignal> roomVariablesUpdate_;
    std::shared_ptr<IngameActiveSlotChangedSignal> activeSlotChanged_;

    bool canLeave_ = false;
    std::int32_t lastCanak_ = 0;
    bool isGameViewAdded_ = false;
    std::int32_t slot_ = 0;
    // The one flag here that starts as true: the starting view may open until someone sets it to
    // false.
    bool openGameStartingView_ = true;
    bool waitForPotAnimation_ = false;
    gameserver::SFSObjectPtr gameFinishedData_;
    // Both turn seats start at -1, which differs from the 0 that slot_ uses for a spectator.
    std::int32_t previousSlot_ = -1;
    std::int32_t activeSlot_ = -1;
    // Stays at 30 until SetMaxPlayTimeSecs replaces it.
    float maxPlayTimeSecs_ = 30.f;
    // A map, so each position has at most one rectangle.
    std::map<IngamePlayerPosition, Rect> playerIndicators_;
    std::int32_t currentCanak_ = 0;
};

}  // namespace kolvar::table
