#pragma once
// One chat line as rich text: "name: text" with both escaped, each in its colour when that is
// "#RRGGBB" or "#RRGGBBAA"; any other colour is dropped so that a sender's data never writes
// markup.

#include <string>

namespace kolvar::framework {

std::string ChatLine(const std::string& name, const std::string& text,
                     const std::string& nameColour, const std::string& textColour);

}  // namespace kolvar::framework
