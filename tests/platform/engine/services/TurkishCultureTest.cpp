/*
 * Pins down Turkish text handling on UTF-8 strings: ordering, case conversion, plain ASCII folding
 * and cutting to a length. The functions under test are called directly with literals, so the
 * tests share no state and can run in any order. The recurring theme is that dotted i/İ and
 * dotless ı/I are two separate letters, except in the ASCII helpers, which ignore culture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/services/TurkishCulture.h"

namespace kolvar::engine {
namespace {

TEST(TurkishCulture, SortsByTheTurkishAlphabetIgnoringCase) {
    std::vector<std::string> words = {"İzmir", "zeytin", "ılık", "Işık", "istanbul", "çay",
                                      "Cam",   "ceviz",  "Ğ",    "gül",  "hayır",    "öğle",
                                      "Ocak",  "şeker",  "Su",   "üzüm", "Uçak"};
    // TurkishLess must be a strict weak ordering for std::sort. No two words here are equal, so
    // the result has one possible order.
    std::sort(words.begin(), words.end(), TurkishLess());
    const std::vector<std::string> expected = {
        "Cam",   "ceviz", "çay",  "gül", "Ğ",     "hayır", "ılık", "Işık",  "istanbul",
        "İzmir", "Ocak",  "öğle", "Su",  "şeker", "Uçak",  "üzüm", "zeytin"};
    EXPECT_EQ(words, expected);
}

TEST(TurkishCulture, EveryLetterSortsInItsPlaceAndTiesGoByExactText) {
    const std::vector<std::string> alphabet = {"a", "b", "c", "ç", "d", "e", "f", "g", "ğ", "h",
                                               "ı", "i", "j", "k", "l", "m", "n", "o", "ö", "p",
                                               "r", "s", "ş", "t", "u", "ü", "v", "y", "z"};
    // Comparing neighbours covers the whole alphabet as long as the comparison is transitive. The
    // bound i + 1 < size() keeps the second index in range.
    for (size_t i = 0; i + 1 < alphabet.size(); ++i)
        EXPECT_LT(TurkishCompare(alphabet[i], alphabet[i + 1]), 0)
            << alphabet[i] << " < " << alphabet[i + 1];
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"I", "ı", -1},                       // same letter: exact bytes decide, deterministically
        {"ı", "I", 1},        {"İ", "i", 1},  // U+0130 sorts after 'i' by bytes
        {"Işık", "ışık", -1}, {"Iz", "ia", -1},  // I is ı, which comes before i
        {"ia", "İb", -1},     {"aynı", "aynı", 0},
    };
    for (const auto& c : cases) {
        int got = TurkishCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since just its sign is under test: a result of -5
        // becomes 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(TurkishCulture, UpperAndLowerCaseFollowTurkishRules) {
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"Işık", "IŞIK", "ışık"},
        {"istanbul", "İSTANBUL", "istanbul"},
        {"İzmir", "İZMİR", "izmir"},
        {"ılık", "ILIK", "ılık"},
        {"çğöşü", "ÇĞÖŞÜ", "çğöşü"},
        {"ÇĞÖŞÜ", "ÇĞÖŞÜ", "çğöşü"},
        {"Kolvar 101!", "KOLVAR 101!", "kolvar 101!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TurkishUpper(c.in), c.upper) << c.in;
        EXPECT_EQ(TurkishLower(c.in), c.lower) << c.in;
    }
}

TEST(TurkishCulture, AsciiKeysFoldWithoutCulture) {
    EXPECT_EQ(AsciiLower("F"), "f");
    EXPECT_EQ(AsciiLower("SALON İ I"), "salon İ i");  // only A-Z change
    EXPECT_TRUE(AsciiEqualsIgnoreCase("Gold", "GOLD"));
    // The strings differ in ı/I and ş/Ş, which lie partly outside ASCII, so ASCII folding cannot
    // make them equal.
    EXPECT_FALSE(AsciiEqualsIgnoreCase("ışık", "IŞIK"));
}

TEST(TurkishCulture, CutsNeverSplitACharacter) {
    const std::string text = "aş😀b";  // 1 + 2 + 4 bytes + 1; UTF-16: 1 + 1 + 2 + 1
    EXPECT_EQ(CodePointCount(text), 4u);
    EXPECT_EQ(Utf16Length(text), 5u);
    struct Case {
        size_t units;
        const char* prefix;
    };
    // With 3 units, a and ş use two and the one left cannot hold the emoji's surrogate pair, so
    // the cut stays at "aş". A limit beyond the end, such as 99, returns the whole text.
    const Case cases[] = {{0, ""},    {1, "a"},    {2, "aş"},   {3, "aş"},
                          {4, "aş😀"}, {5, "aş😀b"}, {99, "aş😀b"}};
    for (const auto& c : cases) EXPECT_EQ(CutToUtf16Units(text, c.units), c.prefix) << c.units;
    EXPECT_EQ(CutToCodePoints(text, 3), "aş😀");
    EXPECT_EQ(CutToCodePoints(text, 0), "");
    // A malformed byte counts as one character and is never half-kept.
    const std::string broken = "a\xC5";
    // 0xC5 opens a two-byte sequence whose second byte is absent, so it counts by itself: 1 for a
    // plus 1 makes 2.
    EXPECT_EQ(CodePointCount(broken), 2u);
    EXPECT_EQ(CutToUtf16Units(broken, 1), "a");
}

}  // namespace
}  // namespace kolvar::engine
