#pragma once
// Signals of the chat that other subsystems raise or hear.

#include <cstdint>
#include <string>

#include "platform/inject/Signal.h"

namespace kolvar::chat {

// A block or friend relation of the signed-in user changed: the other user's id and the flag
// (1 a block was added, 0 otherwise). The profiles subsystem raises it on the server's pushes.
class UserBlockedSignal : public inject::Signal<std::string, std::int32_t> {};

}  // namespace kolvar::chat
