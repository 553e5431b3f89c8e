#pragma once
// Rich-text markup of text elements: <color=#RRGGBB[AA]>…</color> (value may be quoted),
// <size=N>…</size> (clamped 1..200), <b>…</b>, <i>…</i> and <sprite="Asset" name="Glyph">.
// A "<" followed by a blank never opens a tag, nor does one followed by a zero-width space (the
// escape, which the parser drops); any other "<…>", a tag longer than 128 characters and a
// closing tag without its opening one stay literal. Tags still open at the end close there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/Colour.h"

namespace kolvar::engine {

inline constexpr size_t kMaxRichTagLength = 128;
inline constexpr float kMinRichSize = 1.0f;
inline constexpr float kMaxRichSize = 200.0f;

struct RichSpan {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    std::string text;              // Text: the characters; Sprite: empty
    std::string spriteAsset;       // Sprite: the sprite set
    std::string spriteName;        // Sprite: the glyph in the set
    std::optional<Colour> colour;  // none: the element's colour
    std::optional<float> size;     // none: the element's font size
    bool bold = false;
    bool italic = false;
    bool operator==(const RichSpan&) const = default;
};

// Splits markup into spans of equal style; neighbouring characters of one style share a span.
std::vector<RichSpan> ParseRichText(std::string_view markup);

// The characters a reader sees: tags removed, sprites left out.
std::string RichTextVisible(std::string_view markup);

// Follows every "<" with a zero-width space, so text typed by users never opens a tag and still
// reads as typed: the markup parser drops the mark, and a plain text element draws nothing for it.
inline constexpr std::string_view kRichEscape = "\u200B";
std::string EscapeRichText(std::string_view text);

// True for "#RRGGBB" and "#RRGGBBAA" (hex digits, either case) only.
bool IsValidColour(std::string_view text);
// The colour of such a text; none for anything else.
std::optional<Colour> ParseColour(std::string_view text);

}  // namespace kolvar::engine
