/*
 * Holds the latest hand snapshot, the hidden cards and their sprites in three independent slots. A
 * setter replaces its whole slot, and nothing here keeps the card and sprite lists at matching
 * lengths.
 */
#include "cardgame/KolvarModel.h"

namespace kolvar::cardgame {

GameDetailsVOPtr KolvarModel::GameDetails() const {
    return gameDetails_;
}
void KolvarModel::SetGameDetails(GameDetailsVOPtr details) {
    gameDetails_ = std::move(details);
}
// Returns a reference to the member, so a later SetHiddenCards changes what the holder sees.
const std::vector<Card>& KolvarModel::HiddenCards() const {
    return hiddenCards_;
}
void KolvarModel::SetHiddenCards(std::vector<Card> cards) {
    hiddenCards_ = std::move(cards);
}
const std::vector<SpritePtr>& KolvarModel::HiddenCardSprites() const {
    return hiddenSprites_;
}
void KolvarModel::SetHiddenCardSprites(std::vector<SpritePtr> sprites) {
    hiddenSprites_ = std::move(sprites);
}

}  // namespace kolvar::cardgame
