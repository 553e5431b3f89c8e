#pragma once
// Captcha pictures: a short text drawn large with noise, encoded as PNG. Surfaces only, no video.

#include <cstdint>
#include <string>
#include <vector>

namespace kolvar::server {

// Letters and digits that cannot be mistaken for one another.
inline constexpr const char* kCaptchaAlphabet = "ACEFHKLMNPRTWXY34679";

// A PNG of width x height showing text; empty on failure (logged).
std::vector<std::uint8_t> RenderCaptchaPng(const std::string& text, std::uint64_t noiseSeed,
                                           int width = 200, int height = 70);

}  // namespace kolvar::server
