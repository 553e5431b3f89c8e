#pragma once
// Signals of the chat that other subsystems raise or hear.

#include <cstdint>
#include <string>

#include "connection/PrivateChatVO.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"

namespace kolvar::chat {

// A block or friend relation of the signed-in user changed: the other user's id and the flag
// (1 a block was added, 0 otherwise). The profiles subsystem raises it on the server's pushes.
class UserBlockedSignal : public inject::Signal<std::string, std::int32_t> {};

// The older private-chat window's signals: a private message stored for a partner (never raised:
// the chat service stores nothing), a buzz from a partner, a row closed, a conversation chosen.
class PrivateMessageSignal
    : public inject::Signal<gameserver::UserPtr, connection::PrivateChatMessageVO> {};
class VibrationReceivedSignal : public inject::Signal<gameserver::UserPtr> {};
class CloseUsersChatPanelSignal : public inject::Signal<std::string> {};
class SwitchToUsersChatPanelSignal : public inject::Signal<std::string> {};

}  // namespace kolvar::chat
