#pragma once
// The main context's commands of the connection's signals, in one table: the program binds it,
// and so do the connection's tests and benchmarks, so that they run what the program runs.

#include "platform/inject/CommandBinder.h"

namespace kolvar::app {

struct ConnectionCommands {
    // The room-join, join-error, connection, group, user-exit and invitation commands, the
    // login-result list and the whole response sequence.
    static void Bind(inject::CommandBinder& commands);
};

}  // namespace kolvar::app
