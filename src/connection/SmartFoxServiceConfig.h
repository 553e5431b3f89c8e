#pragma once
// Wiring of the connection into the main context.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::connection {

struct SmartFoxServiceConfig {
    // The connection's configure function: its signals and services (shared by both contexts),
    // the login-result commands, the first seven rows of the response sequence, the message
    // commands and the event-pump view.
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);

    // What the main context binds of this connection after every configure function: the
    // commands of the room-join, join-error, connection, group, user-exit and invitation
    // signals, the purchase check after login, and rows 8 to 39 of the response sequence.
    static void BindMainContextCommands(inject::CommandBinder& commands);

    // Development values for what the sign-in area and the framework provide, each only where
    // nothing is bound yet.
    static void BindDevelopmentStandIns(inject::InjectionBinder& injection);
};

}  // namespace kolvar::connection
