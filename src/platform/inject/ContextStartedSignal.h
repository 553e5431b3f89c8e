#pragma once
// Raised once by each context when it has started; a singleton of that context only.

#include "platform/inject/Signal.h"

namespace kolvar::inject {

class ContextStartedSignal : public Signal<> {};

}  // namespace kolvar::inject
