/*
 * Compares, case-maps, measures and cuts UTF-8 text with ICU. Comparison uses one collator per
 * thread and falls back to byte order for ties or when ICU fails. The counting and cutting
 * functions share one code point walker that works on the bytes directly, and the two cutters
 * return views into the caller's text, which must outlive them. Case mapping and splitting into
 * pieces go through a UTF-16 copy instead and return new strings.
 */
#include "platform/engine/services/TurkishCulture.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

#include "platform/base/Log.h"

namespace kolvar::engine {
namespace {

const icu::Locale& Turkish() {
    static const icu::Locale locale("tr", "TR");
    return locale;
}

// ICU collators are not to be shared between threads; each thread keeps its own.
icu::Collator* TurkishCollator() {
    // Runs once per thread. A failure is remembered as null, so it is logged once per thread and
    // not on every comparison.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(Turkish(), status));
        if (U_FAILURE(status) || !made) {
            base::Log::Error("Turkish collation is unavailable: ", u_errorName(status));
            return std::unique_ptr<icu::Collator>();
        }
        // Secondary strength: letters and accents count, case does not.
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return collator.get();
}

// Reduces the result to -1, 0 or 1, matching what the collator branch of TurkishCompare returns.
int Ordinal(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Walks code points; calls visit(byteOffsetAfter, utf16Units) for each.
template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // Moves i past the sequence and sets c negative if it is malformed, which the test below
        // counts as one unit. For "a" followed by U+1F600 the visits are (1, 1) and then (5, 2).
        U8_NEXT(bytes, i, length, c);
        size_t units = (c > 0xFFFF) ? 2 : 1;  // a malformed sequence becomes one replacement unit
        if (!visit(static_cast<size_t>(i), units)) return;
    }
}

}  // namespace

int TurkishCompare(std::string_view a, std::string_view b) {
    if (icu::Collator* collator = TurkishCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        // "ali" and "Ali" are equal to the collator, so the bytes decide: 'A' (0x41) comes before
        // 'a' (0x61).
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return Ordinal(a, b);
}

std::string TurkishUpper(std::string_view text) {
    // The byte length can change: "i" takes one byte and its capital "İ" two.
    return ToUtf8(FromUtf8(text).toUpper(Turkish()));
}

std::string TurkishLower(std::string_view text) {
    return ToUtf8(FromUtf8(text).toLower(Turkish()));
}

// Does not depend on the locale, so "I" becomes "i" and not "ı". Bytes of multi-byte characters
// lie outside A-Z and pass through unchanged.
std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding keeps the byte length, so different sizes settle the answer without making copies.
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    ForEachCodePoint(text, [&](size_t, size_t) {
        ++count;
        return true;
    });
    return count;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    ForEachCodePoint(text, [&](size_t, size_t n) {
        units += n;
        return true;
    });
    return units;
}

std::string_view CutToUtf16Units(std::string_view text, size_t maxUnits) {
    size_t units = 0;
    size_t end = 0;
    ForEachCodePoint(text, [&](size_t after, size_t n) {
        // A character that does not fit ends the walk. With "a", U+1F600, "b" and a limit of 2,
        // the emoji would make 3 units, so the result is "a".
        if (units + n > maxUnits) return false;
        units += n;
        end = after;
        return true;
    });
    return text.substr(0, end);
}

std::string_view CutToCodePoints(std::string_view text, size_t maxCodePoints) {
    size_t count = 0;
    size_t end = 0;
    ForEachCodePoint(text, [&](size_t after, size_t) {
        // Tested before counting, so a limit of 0 gives an empty view.
        if (count == maxCodePoints) return false;
        ++count;
        end = after;
        return true;
    });
    return text.substr(0, end);
}

std::vector<std::string> SplitToUtf16Pieces(std::string_view text, size_t maxUnits) {
    std::vector<std::string> pieces;
    if (text.empty() || maxUnits == 0) return pieces;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const auto limit = static_cast<int32_t>(maxUnits);
    auto emit = [&](int32_t from, int32_t to) {
        std::string piece;
        units.tempSubStringBetween(from, to).toUTF8String(piece);
        pieces.push_back(std::move(piece));
    };
    // Cuts [from, to) between code points only: for a character longer than a piece.
    auto emitByCodePoints = [&](int32_t from, int32_t to) {
        while (to - from > limit) {
            int32_t cut = from + limit;
            // Moves the cut off the middle of a surrogate pair. With a limit of 3 and the units a,
            // b, lead, trail, the cut moves from 3 to 2 and the pair goes into the next piece.
            if (U16_IS_TRAIL(units.charAt(cut)) && U16_IS_LEAD(units.charAt(cut - 1))) --cut;
            emit(from, cut);
            from = cut;
        }
        return from;
    };
    if (U_FAILURE(status) || !characters) {
        base::Log::Error("character boundaries are unavailable: ", u_errorName(status));
        emit(emitByCodePoints(0, units.length()), units.length());
        return pieces;
    }
    characters->setText(units);
    int32_t start = 0;
    int32_t last = 0;  // the last boundary inside the current piece
    for (int32_t b = characters->next(); b != icu::BreakIterator::DONE; b = characters->next()) {
        if (b - start <= limit) {
            last = b;
            continue;
        }
        // The character ending at b no longer fits, so the piece closes at the last boundary that
        // did. For "abcd" with a limit of 3, b = 4 emits "abc" and start becomes 3.
        if (last > start) {
            emit(start, last);
            start = last;
        }
        // Still too long after that means this single character exceeds the limit. Its remainder
        // is not emitted yet: start points at it, and following characters may join it in one
        // piece.
        if (b - start > limit) start = emitByCodePoints(start, b);
        last = b;
    }
    // The loop emits a piece only when a later character overflows it, so the last one is still
    // open here.
    if (units.length() > start) emit(start, units.length());
    return pieces;
}

}  // namespace kolvar::engine
