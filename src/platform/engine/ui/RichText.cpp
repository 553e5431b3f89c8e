/*
 * Turns markup into styled spans in one pass from left to right. At each "<" the parser tries the
 * escape, then a tag, and otherwise keeps the character as text. An accepted tag either changes
 * the current style or emits a sprite span; text takes the style in force when it is appended. The
 * visible-text function runs the same parser, so both agree on what counts as a tag, and the
 * escape function produces exactly the mark that the parser drops.
 */
#include "platform/engine/ui/RichText.h"

#include <algorithm>
#include <charconv>

namespace kolvar::engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A tag value: bare, or in double quotes.
std::optional<std::string_view> Unquote(std::string_view v) {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    // A quote on one side only, or in the middle of a bare value, makes the value invalid, and the
    // whole tag then stays literal.
    if (v.find('"') != std::string_view::npos) return std::nullopt;
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    // Digits with an optional fraction; no sign, no exponent.
    if (v.empty()) return std::nullopt;
    size_t dots = 0;
    for (char c : v) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    // "12" and "12.5" pass; ".5", "12." and "1.2.3" do not.
    if (dots > 1 || v.front() == '.' || v.back() == '.') return std::nullopt;
    float f = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
    // Out-of-range sizes are clamped rather than refused: 500 becomes 200 and 0 becomes 1.
    return std::clamp(f, kMinRichSize, kMaxRichSize);
}

bool IsGlyphWord(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// The style in force while parsing. Colours and sizes are stacks, because a closing tag must bring
// back the enclosing value; bold and italic only need a nesting depth. The four are independent,
// so tags of different kinds may close in crossed order.
struct Style {
    std::vector<Colour> colours;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

// Holds a view of the markup, so the source characters must outlive the parser. It serves for a
// single Run, which moves the spans out.
class Parser {
public:
    explicit Parser(std::string_view s) : src_(s) {}

    // Works byte by byte. Multi-byte UTF-8 characters stay whole, because none of their bytes
    // equals "<" and the style cannot change between them.
    std::vector<RichSpan> Run() {
        size_t i = 0;
        while (i < src_.size()) {
            if (src_[i] == '<') {
                // This must come before TryTag: the mark is not a blank, so the tag search would
                // otherwise look past it for a ">".
                if (src_.substr(i + 1).starts_with(kRichEscape)) {
                    // An escaped "<": the reader sees the character alone.
                    Append('<');
                    i += 1 + kRichEscape.size();
                    continue;
                }
                // Zero means that nothing was applied, so the "<" falls through to Append and the
                // characters after it are read as normal text.
                size_t used = TryTag(i);
                if (used) {
                    i += used;
                    continue;
                }
            }
            Append(src_[i]);
            ++i;
        }
        return std::move(out_);
    }

private:
    // Length of the tag at i when it is one we apply, else 0 (the "<" is then literal).
    size_t TryTag(size_t i) {
        if (i + 1 >= src_.size() || IsBlank(src_[i + 1])) return 0;
        size_t end = src_.find('>', i + 1);
        // The length counts both brackets. The limit also keeps a stray "<" from pairing with a
        // ">" far away.
        if (end == std::string_view::npos || end - i + 1 > kMaxRichTagLength) return 0;
        std::string_view body = src_.substr(i + 1, end - i - 1);
        if (!Apply(body)) return 0;
        return end - i + 1;
    }

    // Returns true only when the tag took effect. The style is changed after the value has been
    // parsed, so a refused tag leaves it untouched.
    bool Apply(std::string_view body) {
        if (body == "b") return ++style_.bold, true;
        if (body == "i") return ++style_.italic, true;
        if (body == "/b") return style_.bold > 0 ? (--style_.bold, true) : false;
        if (body == "/i") return style_.italic > 0 ? (--style_.italic, true) : false;
        if (body == "/color") {
            if (style_.colours.empty()) return false;
            // Uncovers the enclosing colour: in
            // "<color=#FF0000>a<color=#00FF00>b</color>c</color>" the "c" is red again.
            style_.colours.pop_back();
            return true;
        }
        if (body == "/size") {
            if (style_.sizes.empty()) return false;
            style_.sizes.pop_back();
            return true;
        }
        if (body.starts_with("color=")) {
            auto v = Unquote(body.substr(6));
            if (!v) return false;
            auto c = ParseColour(*v);
            if (!c) return false;
            style_.colours.push_back(*c);
            return true;
        }
        if (body.starts_with("size=")) {
            auto v = Unquote(body.substr(5));
            if (!v) return false;
            auto s = ParseSize(*v);
            if (!s) return false;
            style_.sizes.push_back(*s);
            return true;
        }
        if (body.starts_with("sprite=")) return ApplySprite(body.substr(7));
        return false;
    }

    // sprite="Asset" name="Glyph"
    bool ApplySprite(std::string_view rest) {
        // The first space separates the two attributes, so exactly one space and this order are
        // required. A second space ends up in front of "name=" and the tag is refused.
        size_t sp = rest.find(' ');
        if (sp == std::string_view::npos) return false;
        auto asset = Unquote(rest.substr(0, sp));
        std::string_view tail = rest.substr(sp + 1);
        if (!tail.starts_with("name=")) return false;
        auto name = Unquote(tail.substr(5));
        if (!asset || !name || !IsGlyphWord(*asset) || !IsGlyphWord(*name)) return false;
        // A sprite takes the style of the text around it, but gets its own span and changes no
        // state.
        RichSpan span = Styled();
        span.kind = RichSpan::Kind::Sprite;
        span.spriteAsset = std::string(*asset);
        span.spriteName = std::string(*name);
        out_.push_back(std::move(span));
        return true;
    }

    // An empty stack leaves colour or size unset, which tells the reader of the span to use the
    // element's own value.
    RichSpan Styled() const {
        RichSpan s;
        if (!style_.colours.empty()) s.colour = style_.colours.back();
        if (!style_.sizes.empty()) s.size = style_.sizes.back();
        s.bold = style_.bold > 0;
        s.italic = style_.italic > 0;
        return s;
    }

    void Append(char c) {
        RichSpan s = Styled();
        if (!out_.empty()) {
            RichSpan& last = out_.back();
            // Compares the resulting style and not the tags, so "a<b></b>b" gives one span. A
            // sprite in between always starts a new one.
            if (last.kind == RichSpan::Kind::Text && last.colour == s.colour &&
                last.size == s.size && last.bold == s.bold && last.italic == s.italic) {
                last.text.push_back(c);
                return;
            }
        }
        s.text.push_back(c);
        out_.push_back(std::move(s));
    }

    std::string_view src_;
    Style style_;
    std::vector<RichSpan> out_;
};

}  // namespace

std::vector<RichSpan> ParseRichText(std::string_view markup) {
    return Parser(markup).Run();
}

std::string RichTextVisible(std::string_view markup) {
    std::string out;
    for (const RichSpan& s : ParseRichText(markup))
        if (s.kind == RichSpan::Kind::Text) out += s.text;
    return out;
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // "<b>" becomes "<", the mark, "b>"; the parser gives back "<b>" as plain text.
        out.push_back(c);
        if (c == '<') out += kRichEscape;
    }
    return out;
}

bool IsValidColour(std::string_view text) {
    return ParseColour(text).has_value();
}

std::optional<Colour> ParseColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Reads one byte per digit pair: three rounds for 7 characters, four for 9. Without the
    // fourth, alpha keeps its preset 255.
    for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        int hi = HexDigit(text[1 + 2 * k]);
        int lo = HexDigit(text[2 + 2 * k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128.
        bytes[k] = uint8_t(hi * 16 + lo);
    }
    return Colour::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace kolvar::engine
