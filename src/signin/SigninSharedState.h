#pragma once
// The shared-state flags sign-in reads and writes. One instance for the process; the shared
// state of the framework holds (or forwards to) this instance.

#include <string>

namespace kolvar::signin {

struct SigninSharedState {
    bool convertGuestToFacebookUser = false;  // a pending guest-to-Facebook conversion
    bool isGuest = false;
    bool signup = false;          // open the sign-up form when the home screen starts
    bool forgotPassword = false;  // open the forgotten-password form when the home screen starts
    std::string displayErrorMessage;  // kept for the next sign-in screen
    std::string DeviceToken;          // push token; never logged
};

}  // namespace kolvar::signin
