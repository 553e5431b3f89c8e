#pragma once
// The sign-in record the server login is built from. Minimal until the sign-in area owns it.

#include <optional>
#include <string>

namespace kolvar::signin {

enum class LoginType { NONE, GUEST, TARVELIN, FACEBOOK, APPLE };

struct LoginInfoVO {
    LoginType Type = LoginType::NONE;
    std::optional<std::string> Id;        // the server login name; never logged
    std::optional<std::string> Username;  // not sent
    std::optional<std::string> Password = std::string("qjx");  // never logged
    std::string Guest;
    bool IsFacebook = false;
    bool IsApple = false;
    bool IsGuest = false;
    bool SkipPHP = false;
};

}  // namespace kolvar::signin
