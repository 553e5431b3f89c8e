#pragma once
// Wiring of the profile pictures into the main context.

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::connection {

struct ProfilePictureConfig {
    // The picture service (shared by both contexts) and, unless one is bound, the HTTP
    // downloader. The image decoder comes from the renderer's binding.
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::connection
