/*
 * Converts between JSON and the SFS value tree in both directions. Towards SFS, Convert picks a
 * type from the JSON value itself, or Typed takes it from a {"$type", "value"} wrapper; containers
 * recurse through ToObject and ToArray, and the first failure stops the conversion with an error
 * text. Towards JSON, the SFS types aren't written down, so a short comes back as a plain number
 * and would convert to an int the next time. Use the wrapper wherever the exact wire type matters.
 */
#include "server/JsonConversion.h"

#include <cmath>
#include <limits>

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSValue;
using json = Json;

namespace {

// The top value is depth 0 and each container level adds one, so a value at depth 33 is refused.
// This bounds the recursion on the stack.
constexpr int kMaxDepth = 32;

// Declared early because Convert and the container helpers call each other.
bool Convert(const json& j, SFSValue& out, std::string& error, int depth);

// On failure out may hold the members converted so far, so callers must drop it. Keys of j are
// taken literally here, "$type" included; only Convert gives that key a meaning.
bool ToObject(const json& j, gameserver::SFSObjectPtr& out, std::string& error, int depth) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    out = SFSObject::NewInstance();
    for (auto it = j.begin(); it != j.end(); ++it) {
        SFSValue value;
        if (!Convert(it.value(), value, error, depth + 1)) {
            // Each level puts its key in front on the way out, so a bad value under "b" inside "a"
            // reads "a: b: value does not fit type int". Array levels add no index.
            error = it.key() + ": " + error;
            return false;
        }
        out->Put(it.key(), std::move(value));
    }
    return true;
}

bool ToArray(const json& j, gameserver::SFSArrayPtr& out, std::string& error, int depth) {
    if (!j.is_array()) {
        error = "expected an array";
        return false;
    }
    out = SFSArray::NewInstance();
    for (const auto& element : j) {
        SFSValue value;
        if (!Convert(element, value, error, depth + 1)) return false;
        out->Add(std::move(value));
    }
    return true;
}

// Accepts a JSON integer only if it fits T, and leaves out unchanged otherwise. A number written
// as 3.0 is a float in JSON terms and is refused.
template <typename T>
bool IntegerIn(const json& j, T& out) {
    if (!j.is_number_integer()) return false;
    // The library stores integers as signed or unsigned, and each kind is compared in its own
    // 64-bit type. Read as signed, a value above the int64 maximum would turn negative and could
    // seem to fit.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    const auto v = j.get<std::int64_t>();
    // For an unsigned T the minimum is 0, so -1 is refused instead of wrapping to the top of the
    // range.
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(v);
    return true;
}

// One item out of range refuses the whole array. Items before it are already in out, so the caller
// has to discard the vector.
template <typename T>
bool IntegerVector(const json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    for (const auto& e : j) {
        T v{};
        if (!IntegerIn(e, v)) return false;
        out.push_back(v);
    }
    return true;
}

// Integers count as numbers here, so [1, 2.5] is accepted without writing 1.0.
template <typename T>
bool FloatVector(const json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    for (const auto& e : j) {
        if (!e.is_number()) return false;
        out.push_back(static_cast<T>(e.get<double>()));
    }
    return true;
}

// Never changes a value to make it fit: a wrong kind or range gives an error naming the type. The
// depth is passed on unchanged, so the wrapper itself costs no nesting level.
bool Typed(const std::string& type, const json& v, SFSValue& out, std::string& error, int depth) {
    auto bad = [&] {
        error = "value does not fit type " + type;
        return false;
    };
    // The value is ignored for this type, so {"$type": "null"} is complete without one.
    if (type == "null") {
        out = SFSValue::Null();
    } else if (type == "bool") {
        if (!v.is_boolean()) return bad();
        out = SFSValue::Bool(v.get<bool>());
    } else if (type == "byte") {
        std::uint8_t b = 0;
        std::int8_t s = 0;
        // Both readings of a byte are accepted: 0 to 255 as it stands, then -128 to -1 as the same
        // bits, so -1 becomes 255. The items of "byte_array" are read as 0 to 255 only.
        if (IntegerIn(v, b))
            out = SFSValue::Byte(b);
        else if (IntegerIn(v, s))
            out = SFSValue::Byte(static_cast<std::uint8_t>(s));
        else
            return bad();
    } else if (type == "short") {
        std::int16_t x = 0;
        if (!IntegerIn(v, x)) return bad();
        out = SFSValue::Short(x);
    } else if (type == "int") {
        std::int32_t x = 0;
        if (!IntegerIn(v, x)) return bad();
        out = SFSValue::Int(x);
    } else if (type == "long") {
        std::int64_t x = 0;
        if (!IntegerIn(v, x)) return bad();
        out = SFSValue::Long(x);
    } else if (type == "float") {
        if (!v.is_number()) return bad();
        // Outside a float's range the conversion itself would be undefined.
        const double d = v.get<double>();
        // Written as a negated <= so that NaN, which fails every comparison, is refused along with
        // values such as 1e39.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return bad();
        out = SFSValue::Float(static_cast<float>(d));
    } else if (type == "double") {
        if (!v.is_number()) return bad();
        out = SFSValue::Double(v.get<double>());
    } else if (type == "utf" || type == "text") {
        if (!v.is_string()) return bad();
        out = type == "utf" ? SFSValue::UtfString(v.get<std::string>())
                            : SFSValue::Text(v.get<std::string>());
    } else if (type == "bool_array") {
        if (!v.is_array()) return bad();
        std::vector<bool> items;
        for (const auto& e : v) {
            if (!e.is_boolean()) return bad();
            items.push_back(e.get<bool>());
        }
        out = SFSValue::BoolArray(std::move(items));
    } else if (type == "byte_array") {
        std::vector<std::uint8_t> items;
        if (!IntegerVector(v, items)) return bad();
        out = SFSValue::ByteArray(std::move(items));
    } else if (type == "short_array") {
        std::vector<std::int16_t> items;
        if (!IntegerVector(v, items)) return bad();
        out = SFSValue::ShortArray(std::move(items));
    } else if (type == "int_array") {
        std::vector<std::int32_t> items;
        if (!IntegerVector(v, items)) return bad();
        out = SFSValue::IntArray(std::move(items));
    } else if (type == "long_array") {
        std::vector<std::int64_t> items;
        if (!IntegerVector(v, items)) return bad();
        out = SFSValue::LongArray(std::move(items));
    } else if (type == "float_array") {
        std::vector<float> items;
        if (!FloatVector(v, items)) return bad();
        out = SFSValue::FloatArray(std::move(items));
    } else if (type == "double_array") {
        std::vector<double> items;
        if (!FloatVector(v, items)) return bad();
        out = SFSValue::DoubleArray(std::move(items));
    } else if (type == "utf_array") {
        if (!v.is_array()) return bad();
        std::vector<std::string> items;
        for (const auto& e : v) {
            if (!e.is_string()) return bad();
            items.push_back(e.get<std::string>());
        }
        out = SFSValue::UtfStringArray(std::move(items));
    } else if (type == "sfs_array") {
        gameserver::SFSArrayPtr array;
        // ToArray has already set a more exact error, so it is passed on instead of calling bad().
        if (!ToArray(v, array, error, depth)) return false;
        out = SFSValue::Array(std::move(array));
    } else if (type == "sfs_object") {
        gameserver::SFSObjectPtr object;
        if (!ToObject(v, object, error, depth)) return false;
        out = SFSValue::Object(std::move(object));
    } else {
        error = "unknown $type " + type;
        return false;
    }
    return true;
}

bool Convert(const json& j, SFSValue& out, std::string& error, int depth) {
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    switch (j.type()) {
        case json::value_t::null:
            out = SFSValue::Null();
            return true;
        case json::value_t::boolean:
            out = SFSValue::Bool(j.get<bool>());
            return true;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            std::int32_t i = 0;
            std::int64_t l = 0;
            // The smallest of these types that fits wins: 5 becomes an int, 3000000000 a long, and
            // 9223372036854775808, one past the long range, a double that may lose low digits.
            if (IntegerIn(j, i))
                out = SFSValue::Int(i);
            else if (IntegerIn(j, l))
                out = SFSValue::Long(l);
            else
                out = SFSValue::Double(j.get<double>());
            return true;
        }
        // A fraction is always sent as a double; a float needs the wrapper.
        case json::value_t::number_float:
            out = SFSValue::Double(j.get<double>());
            return true;
        case json::value_t::string:
            out = SFSValue::UtfString(j.get<std::string>());
            return true;
        case json::value_t::object: {
            // A string under "$type" makes the object a wrapper, and its other keys are ignored. A
            // missing "value" reads as null, which only the type "null" accepts. To send a real
            // "$type" key, wrap the object as "sfs_object": its members then go straight to
            // ToObject.
            if (j.contains("$type") && j["$type"].is_string())
                return Typed(j["$type"].get<std::string>(), j.value("value", json()), out, error,
                             depth);
            gameserver::SFSObjectPtr object;
            if (!ToObject(j, object, error, depth)) return false;
            out = SFSValue::Object(std::move(object));
            return true;
        }
        case json::value_t::array: {
            // An array gets a compact typed form only when every item agrees: [1, 2] is an
            // int_array, but [1, 3000000000] becomes an sfs_array with an int and a long. An empty
            // array gives no hint of its type, so it starts with all three false and becomes an
            // sfs_array.
            bool ints = !j.empty(), strings = !j.empty(), bools = !j.empty();
            for (const auto& e : j) {
                std::int32_t i = 0;
                ints = ints && IntegerIn(e, i);
                strings = strings && e.is_string();
                bools = bools && e.is_boolean();
            }
            if (ints) return Typed("int_array", j, out, error, depth);
            if (strings) return Typed("utf_array", j, out, error, depth);
            if (bools) return Typed("bool_array", j, out, error, depth);
            return Typed("sfs_array", j, out, error, depth);
        }
        default:
            // Reached by the library's binary and discarded values, which have no counterpart
            // here.
            error = "unsupported JSON value";
            return false;
    }
}

}  // namespace

bool JsonToSfsValue(const json& j, SFSValue& out, std::string& error) {
    return Convert(j, out, error, 0);
}

// The top value has to be an object, and a "$type" in it is an ordinary key. On failure the
// half-filled object is dropped, so a null object with an error text is the sign to check for.
JsonToSfsResult JsonToSfsObject(const json& j) {
    JsonToSfsResult result;
    if (!ToObject(j, result.object, result.error, 0)) result.object = nullptr;
    return result;
}

json SfsValueToJson(const SFSValue& value, size_t maxItems) {
    return std::visit(
        [maxItems](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, gameserver::SFSArrayPtr>) {
                // A null pointer inside the value becomes JSON null instead of being dereferenced.
                return v ? SfsToJson(*v, maxItems) : json();
            } else if constexpr (std::is_same_v<T, gameserver::SFSObjectPtr>) {
                return v ? SfsToJson(*v, maxItems) : json();
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // JSON has no notation for NaN or infinity, so both become null.
                return std::isfinite(v) ? json(v) : json();
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Has to come before the container branch: a string also has size() and begin(),
                // and would be written as an array of character codes.
                return json(v);
            } else if constexpr (requires {
                                     v.size();
                                     v.begin();
                                 }) {
                // Checked before copying, so a huge array costs one small object. With maxItems
                // 256, 256 items are written out and 257 become {"$items": 257}.
                if (v.size() > maxItems) return json{{"$items", v.size()}};
                json a = json::array();
                for (const auto& item : v) {
                    // A vector<bool> hands out proxy objects instead of bools, so each item is
                    // turned into a real bool before the JSON library sees it.
                    if constexpr (std::is_same_v<T, std::vector<bool>>)
                        a.push_back(static_cast<bool>(item));
                    else
                        a.push_back(item);
                }
                return a;
            } else {
                return json(v);
            }
        },
        value.Data());
}

// The limit applies to arrays at every level below, but not to the number of keys in an object.
json SfsToJson(const SFSObject& object, size_t maxItems) {
    json out = json::object();
    for (const auto& [key, value] : object.Entries()) out[key] = SfsValueToJson(value, maxItems);
    return out;
}

json SfsToJson(const SFSArray& array, size_t maxItems) {
    if (array.Size() > maxItems) return json{{"$items", array.Size()}};
    json out = json::array();
    for (const auto& value : array.Items()) out.push_back(SfsValueToJson(value, maxItems));
    return out;
}

// Never returns null, so callers can use the result at once. Input that isn't an object and input
// that fails to convert both give an empty object, and the error text is lost; use JsonToSfsObject
// where the difference matters.
gameserver::SFSObjectPtr JsonToSfsObjectOrEmpty(const Json& json) {
    auto converted = JsonToSfsObject(json.is_object() ? json : Json::object());
    return converted.object ? converted.object : gameserver::SFSObject::NewInstance();
}

// A failed conversion and a real JSON null look the same to the caller.
gameserver::SFSValue JsonToSfsValueOrNull(const Json& json) {
    gameserver::SFSValue value;
    std::string error;
    if (!JsonToSfsValue(json, value, error)) return gameserver::SFSValue::Null();
    return value;
}

}  // namespace kolvar::server
