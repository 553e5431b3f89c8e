#pragma once
// Signals the table screen listens to that other areas raise: the in-game chat panel's close
// button, a gift sent from one seat to others, and the local player's new level.

#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Signal.h"

namespace kolvar::table {

class CloseIngameChatPanelSignal : public inject::Signal<> {};
// "ss" the sender's seat, "rs" the receivers' seats, "ii" the gift picture (1: none).
class SendGiftUserToUserSignal : public inject::Signal<gameserver::SFSObjectPtr> {};
// "l" the new level.
class LevelChangedSignal : public inject::Signal<gameserver::SFSObjectPtr> {};

}  // namespace kolvar::table
