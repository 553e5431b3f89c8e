#pragma once
// The login password field: lowercase hex MD5 of session token + clear password, "" for none.

#include <string>
#include <string_view>

namespace kolvar::gameserver {

std::string LoginPasswordHash(std::string_view sessionToken, std::string_view password);
std::string Md5Hex(std::string_view data);

}  // namespace kolvar::gameserver
