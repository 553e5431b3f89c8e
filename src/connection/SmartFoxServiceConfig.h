#pragma once
// Wiring of the connection into the main context.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::connection {

struct SmartFoxServiceConfig {
    // The connection's configure function: its signals and services (shared by both contexts),
    // the message commands and the event-pump view. The commands of its login result and its
    // response sequence are the main context's (app::ConnectionCommands).
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::connection
