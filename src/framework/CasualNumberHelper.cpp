/*
 * Formats amounts by working on their decimal digits as text, so no rounding or floating point is
 * involved. The integer overloads convert to text and share the string path, which sets the sign
 * aside first.
 */
#include "framework/CasualNumberHelper.h"

namespace kolvar::framework {
namespace {

// Expects digits only: a minus sign would count as a character and turn -123456 into "-.123.456".
std::string Grouped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    size_t count = 0;
    for (size_t i = text.size(); i-- > 0; ++count) {
        if (count != 0 && count % 3 == 0) out.insert(out.begin(), '.');
        out.insert(out.begin(), text[i]);
    }
    return out;
}

// The digit count picks the unit: 12345 has five, so two stay whole and one decimal follows,
// "12.3K". Digits are cut, not rounded, so 1999 gives "1.9K". Under four or over twelve digits
// come back unchanged.
std::string Shortened(std::string_view text) {
    const size_t n = text.size();
    auto cut = [&](size_t whole, size_t decimals, char unit) {
        std::string out(text.substr(0, whole));
        out += '.';
        out += text.substr(whole, decimals);
        out += unit;
        return out;
    };
    if (n >= 4 && n <= 6) return cut(n - 3, 1, 'K');
    if (n >= 7 && n <= 9) return cut(n - 6, 2, 'M');
    if (n >= 10 && n <= 12) return cut(n - 9, 2, 'B');
    return std::string(text);
}

}  // namespace

std::string CasualNumberHelper::ToCasual(std::string_view number, bool full) {
    // A leading minus sign stays in front and is not counted as a digit.
    std::string_view sign;
    if (!number.empty() && number.front() == '-') {
        sign = number.substr(0, 1);
        number.remove_prefix(1);
    }
    std::string body = full ? Grouped(number) : Shortened(number);
    return std::string(sign) + body;
}

std::string CasualNumberHelper::ToCasual(int32_t number, bool full) {
    return ToCasual(std::to_string(number), full);
}

std::string CasualNumberHelper::ToCasual(int64_t number, bool full) {
    return ToCasual(std::to_string(number), full);
}

}  // namespace kolvar::framework
