#pragma once
// The login password field: lowercase hex MD5 of session token + clear password, "" for none.
// Shared by the client (which sends it) and the local server (which checks it).

#include <string>
#include <string_view>

namespace kolvar::gameserver {

std::string LoginPasswordHash(std::string_view sessionToken, std::string_view password);
std::string Md5Hex(std::string_view data);
// Constant-time comparison of what a client sent against the hash of the clear password; an
// empty password never matches.
bool LoginHashMatches(std::string_view sessionToken, std::string_view password,
                      std::string_view sent);

}  // namespace kolvar::gameserver
