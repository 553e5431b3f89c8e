/*
 * Turns hex text into bytes and back, so tests can write expected wire data as text, and gives
 * GoogleTest printers that show objects and arrays as JSON when a comparison fails.
 */
#pragma once
// Hex helpers for byte-exact comparisons.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver::test {

inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // -1 means no first digit is waiting; 0 cannot mark that, since it is a valid digit.
    int high = -1;
    for (char c : hex) {
        int n = nibble(c);
        if (n < 0) continue;  // spaces and separators
        if (high < 0) {
            high = n;
        } else {
            // Digits pair up across separators: "4 f" gives 4 * 16 + 15 = 79, the same byte as
            // "4f".
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + n));
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High digit first, so 10 becomes "0a".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace kolvar::gameserver::test

namespace kolvar::gameserver {
// Readable failure output for object comparisons.
inline void PrintTo(const SFSObject& object, std::ostream* out) {
    *out << object.ToJson();
}
inline void PrintTo(const SFSArray& array, std::ostream* out) {
    *out << array.ToJson();
}
}  // namespace kolvar::gameserver
