#pragma once
// The card game's model: plain storage, one instance per card-game context.

#include "cardgame/IKolvarModel.h"

namespace kolvar::cardgame {

class KolvarModel : public IKolvarModel {
public:
    GameDetailsVOPtr GameDetails() const override;
    void SetGameDetails(GameDetailsVOPtr details) override;
    const std::vector<Card>& HiddenCards() const override;
    void SetHiddenCards(std::vector<Card> cards) override;
    const std::vector<SpritePtr>& HiddenCardSprites() const override;
    void SetHiddenCardSprites(std::vector<SpritePtr> sprites) override;

private:
    GameDetailsVOPtr gameDetails_;
    std::vector<Card> hiddenCards_;
    std::vector<SpritePtr> hiddenSprites_;
};

}  // namespace kolvar::cardgame
