#pragma once
// The sign-in record of the current connection: what the game server's login sends.
// Id and Password may hold secrets (access token, member password): never log them.

#include <optional>
#include <string>

#include "signin/LoginType.h"

namespace kolvar::signin {

// The placeholder password of every road but the member's. The client's settings carry the
// value that is actually used (see SigninSettings); this is only the built-in default.
inline constexpr const char* kDefaultGuestPassword = "qjx";

struct LoginInfoVO {
    LoginType Type = LoginType::NONE;
    // None stands for "not set".
    std::optional<std::string> Id;  // login name sent: guest name, login name, token, Apple id
    std::optional<std::string> Username;  // guest name or member login name; not sent
    std::optional<std::string> Password = std::string(kDefaultGuestPassword);
    std::string Guest;  // guest name carried by a guest-to-Facebook conversion ("guest4fb")
    bool IsFacebook = false;
    bool IsApple = false;
    bool IsGuest = false;
    bool SkipPHP = false;
};

// Member credentials as typed or as stored ("Id", "Username", "Password").
struct TarvelinLoginRequestVO {
    std::string Id;
    std::string Username;
    std::string Password;
};

}  // namespace kolvar::signin
