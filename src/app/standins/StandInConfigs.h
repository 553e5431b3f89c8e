#pragma once
// Configure functions of subsystems not built yet: each binds, under the real names, what the main
// context expects of it, with stand-in implementations.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::app {

#define KOLVAR_STANDIN_CONFIG(Name)                                                                \
    struct Name {                                                                                  \
        static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection, \
                              inject::MediationBinder& mediation);                                 \
    };

// The services of the lobby, profiles, store, chat and moderation subsystems, bound with the
// connection's configure function as their owners will.
KOLVAR_STANDIN_CONFIG(LaterServicesConfig)
KOLVAR_STANDIN_CONFIG(ReportConfig)

#undef KOLVAR_STANDIN_CONFIG

}  // namespace kolvar::app
