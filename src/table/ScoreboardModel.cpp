/*
 * Keeps the hands in playing order and sends the whole list through the updated signal after each
 * accepted change. Updates by turn number are checked first, and a refused one changes nothing and
 * stays silent. Turns count from 0.
 */
#include "table/ScoreboardModel.h"

namespace kolvar::table {

void ScoreboardModel::Changed() {
    if (updated_) updated_->Dispatch(scoreboard_);
}

// Raises the signal even if the board was already empty.
void ScoreboardModel::Clear() {
    scoreboard_.clear();
    Changed();
}

void ScoreboardModel::Set(const std::vector<TurnScoresPtr>& hands) {
    scoreboard_ = hands;
    Changed();
}

TurnScoresPtr ScoreboardModel::GetTurnScores(std::int32_t turn) const {
    return InRange(turn) ? scoreboard_[static_cast<size_t>(turn)] : nullptr;
}

void ScoreboardModel::AddScores(TurnScoresPtr scores) {
    scoreboard_.push_back(std::move(scores));
    Changed();
}

bool ScoreboardModel::UpdateTurnScore(std::int32_t turn, std::int32_t slot, std::int32_t score) {
    if (!InRange(turn)) return false;
    auto& hand = scoreboard_[static_cast<size_t>(turn)];
    // An empty entry gets its own map on the first score. An existing map is changed in place, so
    // whoever else holds that pointer sees the new score too.
    if (!hand) hand = std::make_shared<TurnScores>();
    (*hand)[slot] = score;
    Changed();
    return true;
}

bool ScoreboardModel::UpdateTurnScores(std::int32_t turn, TurnScoresPtr scores) {
    if (!InRange(turn)) return false;
    scoreboard_[static_cast<size_t>(turn)] = std::move(scores);
    Changed();
    return true;
}

bool ScoreboardModel::UpdateLastTurnScores(TurnScoresPtr scores) {
    // With three hands this updates turn 2. With none it asks for turn -1, which the range check
    // refuses, so the result is false.
    return UpdateTurnScores(GetPlayedTurnCount() - 1, std::move(scores));
}

}  // namespace kolvar::table
