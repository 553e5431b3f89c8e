#pragma once
// The login's password field: lowercase hex MD5 of (session token + clear password).

#include <string>
#include <string_view>

namespace kolvar::server {

std::string LoginHash(std::string_view token, std::string_view password);
// Constant-time comparison against what the client sent.
bool LoginHashMatches(std::string_view token, std::string_view password, std::string_view sent);

}  // namespace kolvar::server
