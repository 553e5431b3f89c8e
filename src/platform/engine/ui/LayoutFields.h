/*
 * Converts one JSON value at a time into a typed C++ value, with the overload of Read picked by
 * the type of out. A refused value puts a reason in error and returns false; the comma in "return
 * error = ..., false" does both in one statement. The overloads for single values and for Vector2
 * write out only on success, while the array one may already have stored its first elements.
 * Enumerations go through ReadEnum, which takes the table of allowed names from its caller, as the
 * Alignment overload does.
 */
#pragma once
// Typed reading of layout field values; each returns false with a reason for a value of the
// wrong kind, so the loader can name the element and field.

#include <array>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/engine/Vector.h"
#include "platform/engine/ui/Alignment.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::engine::fields {

// A JSON integer is accepted here too, so 5 reads as 5.0.
inline bool Read(const nlohmann::json& v, float& out, std::string& error) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) return error = "expects a number", false;
    out = v.get<float>();
    return true;
}
// The reverse does not hold: 5 passes, but 5.0 is refused because the JSON parser stores it as a
// floating value.
inline bool Read(const nlohmann::json& v, int& out, std::string& error) {
    if (!v.is_number_integer()) return error = "expects an integer", false;
    auto i = v.get<int64_t>();
    // The value is read as 64 bits first, so that 3000000000 is refused instead of being cut to 32
    // bits. The range is symmetric, so -2147483648 is refused as well.
    if (i < -2147483647LL || i > 2147483647LL) return error = "integer out of range", false;
    out = int(i);
    return true;
}
inline bool Read(const nlohmann::json& v, bool& out, std::string& error) {
    if (!v.is_boolean()) return error = "expects true or false", false;
    out = v.get<bool>();
    return true;
}
inline bool Read(const nlohmann::json& v, std::string& out, std::string& error) {
    if (!v.is_string()) return error = "expects a string", false;
    out = v.get<std::string>();
    return true;
}
inline bool Read(const nlohmann::json& v, Colour& out, std::string& error) {
    if (!v.is_string()) return error = "expects a colour \"#RRGGBB[AA]\"", false;
    auto c = ParseColour(v.get_ref<const std::string&>());
    // Text that is not a colour gets the same message as a value that is not a string.
    if (!c) return error = "expects a colour \"#RRGGBB[AA]\"", false;
    out = *c;
    return true;
}
inline bool Read(const nlohmann::json& v, Vector2& out, std::string& error) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return error = "expects [x, y]", false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}
template <size_t N>
inline bool Read(const nlohmann::json& v, std::array<float, N>& out, std::string& error) {
    if (!v.is_array() || v.size() != N)
        return error = "expects " + std::to_string(N) + " numbers", false;
    for (size_t i = 0; i < N; ++i) {
        if (!v[i].is_number()) return error = "expects " + std::to_string(N) + " numbers", false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// An enumeration by one of its names.
template <typename E>
bool ReadEnum(const nlohmann::json& v, E& out,
              std::initializer_list<std::pair<const char*, E>> names, std::string& error) {
    // Names match exactly, case included. A value that is not a string skips the loop and ends in
    // the same message as an unknown name.
    if (v.is_string())
        for (const auto& [name, value] : names)
            if (v.get_ref<const std::string&>() == name) {
                out = value;
                return true;
            }
    // The message lists the whole table, so a name added by the caller shows up in it without
    // further work.
    error = "expects one of";
    for (const auto& n : names) error += std::string(" ") + n.first;
    return false;
}

inline bool Read(const nlohmann::json& v, Alignment& out, std::string& error) {
    return ReadEnum(v, out,
                    {{"UpperLeft", Alignment::UpperLeft},
                     {"UpperCenter", Alignment::UpperCenter},
                     {"UpperRight", Alignment::UpperRight},
                     {"MiddleLeft", Alignment::MiddleLeft},
                     {"MiddleCenter", Alignment::MiddleCenter},
                     {"MiddleRight", Alignment::MiddleRight},
                     {"LowerLeft", Alignment::LowerLeft},
                     {"LowerCenter", Alignment::LowerCenter},
                     {"LowerRight", Alignment::LowerRight}},
                    error);
}

}  // namespace kolvar::engine::fields
