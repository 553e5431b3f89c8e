/*
 * Reads the text in Value as an integer, a float or a flag. Each getter trims white space and
 * accepts the text only if the whole of it parses, so failed or partial input falls back to 0 or
 * false.
 */
#include "platform/engine/ui/UIItemValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kolvar::engine {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
bool ReadInt(std::string_view s, int& out) {
    s = Trim(s);
    // from_chars takes a leading minus but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Requiring the end of the text rejects "12px"; a number too large for int fails through ec.
    return ec == std::errc() && p == s.data() + s.size();
}
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

int UIItemValue::GetValueAsInt() const {
    int v = 0;
    return ReadInt(Value, v) ? v : 0;
}

float UIItemValue::GetValueAsFloat() const {
    std::string_view s = Trim(Value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return (!s.empty() && ec == std::errc() && p == s.data() + s.size()) ? v : 0.0f;
}

bool UIItemValue::GetValueAsBool() const {
    std::string_view s = Trim(Value);
    if (IEquals(s, "true")) return true;
    if (IEquals(s, "false")) return false;
    int v = 0;
    // " +1 " gives true, while "2", "yes" and an empty value give false.
    return ReadInt(Value, v) && v == 1;
}

}  // namespace kolvar::engine
