#pragma once
// The command every context binds, once, to its ContextStartedSignal; a context's own start-up
// commands are appended to that binding.

#include "platform/inject/Command.h"

namespace kolvar::inject {

class ContextStartedCommand : public Command {
public:
    void Execute() override {}
};

}  // namespace kolvar::inject
