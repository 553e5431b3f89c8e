#pragma once
// The card table board's view: the deck and its two holders, the four hand containers, the
// centre, the capture stacks, the card template with the face names of each suit, the doubling
// button and the special-capture animation. Every field is set by the layout.

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Button.h"
#include "platform/gameserver/Room.h"

namespace kolvar::cardgame {

class GameView : public engine::View {
public:
    // Set by the command that opens the board; the board reads the current table instead.
    gameserver::RoomPtr Room;
    base::Handle<engine::Animator> KolvarAnimator;
    base::Handle<engine::RectTransform> DealerTop;
    base::Handle<engine::RectTransform> DealerBottom;
    base::Handle<engine::Button> DoubleButton;
    base::Handle<engine::SceneObject> DoubleButtonContainer;
    base::Handle<engine::RectTransform> BottomCardContainer;
    base::Handle<engine::RectTransform> RightCardContainer;
    base::Handle<engine::RectTransform> TopCardContainer;
    base::Handle<engine::RectTransform> LeftCardContainer;
    base::Handle<engine::RectTransform> CenterCardContainer;
    base::Handle<engine::RectTransform> Dealer;
    base::Handle<engine::RectTransform> BottomCardStack;
    base::Handle<engine::RectTransform> TopCardStack;
    base::Handle<engine::RectTransform> RightCardStack;
    base::Handle<engine::SceneObject> CardTemplate;
    // Face sprite names by rank - 1.
    std::vector<std::string> CardClubs, CardDiamonds, CardSpades, CardHearts;
};

// Registers the board's components (the view, the card, the overlay views) by name for layouts.
void RegisterBoardComponents();

}  // namespace kolvar::cardgame
