/*
 * Registers the profile-picture service and its downloader as shared singletons.
 */
#include "connection/ProfilePictureConfig.h"

#include "connection/ProfilePictureService.h"

namespace kolvar::connection {

void ProfilePictureConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                     inject::MediationBinder&) {
    // A downloader bound before this runs is kept, so a test can supply its own by binding it
    // first.
    if (!injection.HasBinding<IPictureDownloader>())
        injection.BindSingleton<IPictureDownloader, HttpPictureDownloader>(inject::Sharing::Shared);
    injection.BindSingleton<IProfilePictureService, ProfilePictureService>(inject::Sharing::Shared);
}

}  // namespace kolvar::connection
