#pragma once
// Configure functions of subsystems not built yet: each binds, under the real names, what the main
// context expects of it, with stand-in implementations.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::app {

#define KOLVAR_STANDIN_CONFIG(Name)                                                              \
    struct Name {                                                                                \
        static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection, \
                              inject::MediationBinder& mediation);                               \
    };

KOLVAR_STANDIN_CONFIG(LoginConfig)
KOLVAR_STANDIN_CONFIG(ConfigLoaderConfig)
KOLVAR_STANDIN_CONFIG(SmartFoxServiceConfig)
KOLVAR_STANDIN_CONFIG(ProfilePictureConfig)
KOLVAR_STANDIN_CONFIG(ReportConfig)
KOLVAR_STANDIN_CONFIG(IngameServiceConfig)

#undef KOLVAR_STANDIN_CONFIG

}  // namespace kolvar::app
