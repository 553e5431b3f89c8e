#pragma once
// Wiring of the table subsystem's models into the main context.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::table {

struct IngameServiceConfig {
    // The scoreboard's update signal, the table model and the scoreboard model, each one instance
    // shared by the main and the card game's contexts.
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::table
