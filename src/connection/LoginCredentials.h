#pragma once
// What the game-server login sends of a sign-in: the sign-in area fills it from its record, so
// the connection never reads the sign-in area's types.

#include <string>

namespace kolvar::connection {

struct LoginCredentials {
    std::string Id;  // the login name sent
    std::string Password;
    std::string Guest;  // guest name carried by a guest-to-Facebook conversion ("guest4fb")
    bool IsFacebook = false;
    bool IsApple = false;
    bool IsGuest = false;
    bool SkipPHP = false;
    // Sent only with IsApple.
    std::string AppleIdToken;
    std::string AppleDisplayName;
    std::string AppleEmail;
};

}  // namespace kolvar::connection
