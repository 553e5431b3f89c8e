#pragma once
// The screens a sign-in hands over to, which the lobby and the store own: the home screen (with
// the lag view beside it), its log-out, and the ad loader that takes the login reply's ad
// settings. The program binds their owners' implementations; sign-in only calls them.

#include "framework/IViewManagerService.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::signin {

class IHomeScreen {
public:
    virtual ~IHomeScreen() = default;
    // After the server accepted a login, once the sign-in screen is gone.
    virtual void Open(framework::IViewManagerService& views) = 0;
    // The home screen's log-out: leaves the social platforms, then the log-out road.
    virtual void Logout() = 0;
};

class IAdLoader {
public:
    virtual ~IAdLoader() = default;
    // The object "ar" of the login reply (null when the reply has none).
    virtual void SetAdSettings(const gameserver::SFSObjectPtr& ar) = 0;
};

}  // namespace kolvar::signin
