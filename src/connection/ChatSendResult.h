#pragma once
// The answer of every chat send, and the signal every chat input hands it to (its command shows
// the refusal alerts). Here, below the screens that send, so the salon chat and the chat panels
// share one type.

#include <cstdint>

#include "platform/inject/Signal.h"

namespace kolvar::connection {

enum class ChatSendResult : std::int32_t {
    None = 0,
    Sent = 1,
    Disabled = 2,
    AdminBlocked = 3,
    AdminBlockedYou = 4,
    Blocked = 5,
    BlockedFrom = 6,
    SameGame = 7,
    VIP = 8,
    GameLimit = 9,
};

class ShowChatResultMessageSignal : public inject::Signal<ChatSendResult> {};

}  // namespace kolvar::connection
