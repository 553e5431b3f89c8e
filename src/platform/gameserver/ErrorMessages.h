#pragma once
// Texts of the server's error codes, with {0}, {1}, {2} replaced by the error parameters.

#include <cstdint>
#include <string>
#include <vector>

namespace kolvar::gameserver {

// Empty for an unknown code.
std::string ErrorMessage(std::int16_t code, const std::vector<std::string>& params);

}  // namespace kolvar::gameserver
