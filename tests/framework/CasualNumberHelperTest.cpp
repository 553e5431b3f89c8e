/*
 * Checks how whole numbers become display text, either in full with a dot between groups of three
 * digits or shortened with a K, M or B suffix. A table runs each input through both forms as text,
 * and a second test goes through the 32-bit and 64-bit integer overloads.
 */
#include <gtest/gtest.h>

#include "framework/CasualNumberHelper.h"

namespace kolvar::framework {
namespace {

TEST(CasualNumberHelper, FullAndShortFormsAtEveryLengthBoundary) {
    struct Case {
        const char* in;
        const char* full;
        const char* shortened;
    };
    // The short form cuts digits and does not round: 1999999 gives 1.99M. K keeps one decimal, M
    // and B keep two, and at thirteen digits the plain digits come back.
    const Case cases[] = {
        {"", "", ""},
        {"0", "0", "0"},
        {"100", "100", "100"},
        {"999", "999", "999"},
        {"1000", "1.000", "1.0K"},
        {"12345", "12.345", "12.3K"},
        {"999999", "999.999", "999.9K"},
        {"1000000", "1.000.000", "1.00M"},
        {"1234567", "1.234.567", "1.23M"},
        {"1999999", "1.999.999", "1.99M"},
        {"999999999", "999.999.999", "999.99M"},
        {"1234567890", "1.234.567.890", "1.23B"},
        {"999999999999", "999.999.999.999", "999.99B"},
        {"1234567890123", "1.234.567.890.123", "1234567890123"},
        {"-100", "-100", "-100"},
        {"-1000", "-1.000", "-1.0K"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CasualNumberHelper::ToCasual(std::string_view(c.in), true), c.full) << c.in;
        EXPECT_EQ(CasualNumberHelper::ToCasual(std::string_view(c.in), false), c.shortened) << c.in;
    }
}

TEST(CasualNumberHelper, IntegerFormsUseTheirDecimalText) {
    EXPECT_EQ(CasualNumberHelper::ToCasual(int32_t{2147483647}, true), "2.147.483.647");
    // The lowest int32_t has no positive counterpart of its type, so a conversion that negated it
    // first would overflow.
    EXPECT_EQ(CasualNumberHelper::ToCasual(int32_t{-2147483647 - 1}, false), "-2.14B");
    EXPECT_EQ(CasualNumberHelper::ToCasual(int64_t{1234567890123}, false), "1234567890123");
    EXPECT_EQ(CasualNumberHelper::ToCasual(int64_t{0}, true), "0");
}

}  // namespace
}  // namespace kolvar::framework
