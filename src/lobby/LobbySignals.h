#pragma once
// The lobby's own signals: the server's game-type answer, play now in a named salon, and the
// server's refusal of a salon subscription.

#include <cstdint>
#include <string>

#include "platform/inject/Signal.h"

namespace kolvar::lobby {

class PickGameTypeSignal : public inject::Signal<std::int32_t> {};
class PlayNowSignal : public inject::Signal<std::string> {};
class RoomSubscribeFailedSignal : public inject::Signal<> {};

}  // namespace kolvar::lobby
