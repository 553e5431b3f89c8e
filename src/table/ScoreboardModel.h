#pragma once
// The scoreboard of the current table: one map of seat scores per hand, oldest first. The card
// game fills it from the server's answer; the scoreboard view reads it. The maps given are kept,
// not copied.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::table {

class IScoreboardModel {
public:
    virtual ~IScoreboardModel() = default;

    virtual bool IsAvailable() const = 0;
    virtual void Clear() = 0;
    virtual std::vector<TurnScoresPtr> Get() const = 0;
    virtual void Set(const std::vector<TurnScoresPtr>& hands) = 0;
    virtual std::int32_t GetPlayedTurnCount() const = 0;
    // None for a turn outside the recorded hands.
    virtual TurnScoresPtr GetTurnScores(std::int32_t turn) const = 0;
    virtual void AddScores(TurnScoresPtr scores) = 0;
    // False (and nothing raised) for a turn outside the recorded hands.
    virtual bool UpdateTurnScore(std::int32_t turn, std::int32_t slot, std::int32_t score) = 0;
    virtual bool UpdateTurnScores(std::int32_t turn, TurnScoresPtr scores) = 0;
    virtual bool UpdateLastTurnScores(TurnScoresPtr scores) = 0;
};

class ScoreboardModel : public IScoreboardModel {
public:
    void Inject(inject::Injector& in) { updated_ = in.Get<ScoreboardUpdatedSignal>(); }

    bool IsAvailable() const override { return !scoreboard_.empty(); }
    void Clear() override;
    std::vector<TurnScoresPtr> Get() const override { return scoreboard_; }
    void Set(const std::vector<TurnScoresPtr>& hands) override;
    std::int32_t GetPlayedTurnCount() const override {
        return static_cast<std::int32_t>(scoreboard_.size());
    }
    TurnScoresPtr GetTurnScores(std::int32_t turn) const override;
    void AddScores(TurnScoresPtr scores) override;
    bool UpdateTurnScore(std::int32_t turn, std::int32_t slot, std::int32_t score) override;
    bool UpdateTurnScores(std::int32_t turn, TurnScoresPtr scores) override;
    bool UpdateLastTurnScores(TurnScoresPtr scores) override;

private:
    bool InRange(std::int32_t turn) const { return turn >= 0 && turn < GetPlayedTurnCount(); }
    void Changed();

    std::shared_ptr<ScoreboardUpdatedSignal> updated_;
    std::vector<TurnScoresPtr> scoreboard_;
};

}  // namespace kolvar::table
