#pragma once
// Signals the framework raises or owns: the back key and the server's system messages.

#include <cstdint>
#include <string>

#include "platform/inject/Signal.h"

namespace kolvar::framework {

class BackSignal : public inject::Signal<> {};
// Every server system message's text.
class SystemMessageSignal : public inject::Signal<std::string> {};
class SystemMessageToGameSignal : public inject::Signal<int32_t, std::string> {};
class SystemMessageToChatSignal : public inject::Signal<std::string> {};

}  // namespace kolvar::framework
