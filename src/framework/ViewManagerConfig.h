#pragma once
// The view signals, the navigation trail and the view manager, for the calling context only.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::framework {

struct ViewManagerConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
