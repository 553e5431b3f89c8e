#pragma once
// The card game's own signals, singletons of its context: the hand protocol handlers raise them,
// the board queues and animates what they carry.

#include <cstdint>
#include <memory>
#include <vector>

#include "cardgame/CardPlayedVO.h"
#include "cardgame/GameDetailsVO.h"
#include "framework/ViewSignals.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Signal.h"

namespace kolvar::cardgame {

// "$SFC": the first deal of a hand or a running hand's snapshot.
class KolvarSetFirstCardsSignal : public inject::Signal<GameDetailsVOPtr> {};
// "$SMC": the local player's new hand at a later deal, and the seat that moves next.
class KolvarSetMyCardsSignal : public inject::Signal<std::vector<std::int32_t>, std::int32_t> {};
// "$PC": a card played by any seat.
class KolvarCardPlayedSignal : public inject::Signal<CardPlayedPtr> {};
// "$MNA": the local player's play was refused; the object carries the hand the server holds.
class KolvarCardMoveNotAcceptedSignal : public inject::Signal<gameserver::SFSObjectPtr> {};
// "$LMC": the seat that takes the cards left in the centre.
class KolvarLastCardWinnerSignal : public inject::Signal<std::int32_t> {};
// "$MC": the faces of the cards lying face down in the centre.
class KolvarShowMiddleCardsSignal : public inject::Signal<std::vector<std::int32_t>> {};
// Bound in the card game's context for its board; nothing in the phone client raises it.
class ViewResizedForWebGLSignal : public inject::Signal<framework::ViewRef> {};
// The height, in layout units, that the web and desktop layout's containers are to take; the main
// context binds one for both contexts. Nothing in the phone client raises it.
class ContainerResizeHeightSignal : public inject::Signal<float> {};

}  // namespace kolvar::cardgame
