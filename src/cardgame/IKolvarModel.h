#pragma once
// What the card game keeps between its handlers and its board: the last hand snapshot (so that a
// board created during a running hand can lay it out) and the revealed face-down middle cards.

#include <memory>
#include <vector>

#include "cardgame/Card.h"
#include "cardgame/GameDetailsVO.h"
#include "platform/engine/ui/Sprite.h"

namespace kolvar::cardgame {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

class IKolvarModel {
public:
    virtual ~IKolvarModel() = default;

    // Null once the board has laid the snapshot out.
    virtual GameDetailsVOPtr GameDetails() const = 0;
    virtual void SetGameDetails(GameDetailsVOPtr details) = 0;
    virtual const std::vector<Card>& HiddenCards() const = 0;
    virtual void SetHiddenCards(std::vector<Card> cards) = 0;
    virtual const std::vector<SpritePtr>& HiddenCardSprites() const = 0;
    virtual void SetHiddenCardSprites(std::vector<SpritePtr> sprites) = 0;
};

}  // namespace kolvar::cardgame
