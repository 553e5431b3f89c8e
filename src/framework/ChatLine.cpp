/*
 * Builds the line piece by piece, escaping name and text before the colour tags go around them, so
 * that the tags themselves are not escaped.
 */
#include "framework/ChatLine.h"

#include "platform/engine/ui/RichText.h"

namespace kolvar::framework {

std::string ChatLine(const std::string& name, const std::string& text,
                     const std::string& nameColour, const std::string& textColour) {
    // Each check is made once and steers both tags, so an opening tag is matched by its closing
    // one.
    const bool nameColoured = engine::IsValidColour(nameColour);
    const bool textColoured = engine::IsValidColour(textColour);
    std::string line;
    if (nameColoured) line += "<color=" + nameColour + ">";
    line += engine::EscapeRichText(name);
    if (nameColoured) line += "</color>";
    line += ": ";
    if (textColoured) line += "<color=" + textColour + ">";
    line += engine::EscapeRichText(text);
    if (textColoured) line += "</color>";
    return line;
}

}  // namespace kolvar::framework
