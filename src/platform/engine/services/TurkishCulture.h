#pragma once
// Turkish text rules: collation, case mapping, culture-free folding of ASCII keys, and helpers
// that count and cut UTF-8 text without splitting a character. Substring search stays ordinal on
// the UTF-8 bytes (std::string::find).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::engine {

// Case-insensitive "tr-TR" order: a b c ç d e f g ğ h ı i j k l m n o ö p r s ş t u ü v y z,
// with I beside ı and İ beside i. Texts equal under that order fall back to their exact UTF-8
// bytes, so sorting is deterministic. Negative, zero or positive like strcmp.
int TurkishCompare(std::string_view a, std::string_view b);
// For std::sort and ordered containers.
struct TurkishLess {
    bool operator()(std::string_view a, std::string_view b) const {
        return TurkishCompare(a, b) < 0;
    }
};

// i→İ, ı→I, ç ğ ö ş ü → Ç Ğ Ö Ş Ü (and every other letter by Unicode's rules).
std::string TurkishUpper(std::string_view text);
// I→ı, İ→i, and the rest by Unicode's rules.
std::string TurkishLower(std::string_view text);

// A-Z to a-z and nothing else: for keys such as a gender "f" or salon names.
std::string AsciiLower(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);

// Code points in valid UTF-8 (a malformed byte counts as one).
size_t CodePointCount(std::string_view text);
// Length in UTF-16 code units (characters outside the BMP count two).
size_t Utf16Length(std::string_view text);
// The longest prefix of at most maxUnits UTF-16 units that ends on a code-point boundary.
std::string_view CutToUtf16Units(std::string_view text, size_t maxUnits);
// The first maxCodePoints code points.
std::string_view CutToCodePoints(std::string_view text, size_t maxCodePoints);
// The text in pieces of at most maxUnits UTF-16 units, in order, cut between user-perceived
// characters (an emoji made of several code points stays whole); a character longer than
// maxUnits by itself is cut between its code points. Malformed bytes come out as U+FFFD.
std::vector<std::string> SplitToUtf16Pieces(std::string_view text, size_t maxUnits);

}  // namespace kolvar::engine
