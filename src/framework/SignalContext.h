#pragma once
// The base of both contexts of the client (the main context and the card game's): the injection
// layer's context, whose command binder binds commands to signals and which raises
// ContextStartedSignal once it has started.

#include "platform/inject/Context.h"
#include "platform/inject/ContextStartedCommand.h"
#include "platform/inject/ContextStartedSignal.h"

namespace kolvar::framework {

using SignalContext = inject::Context;

}  // namespace kolvar::framework
