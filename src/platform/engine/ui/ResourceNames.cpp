/*
 * Checks names that come from outside and joins the accepted ones into resource paths. Each of the
 * three builders validates every part it was given before that part enters the path, and a refusal
 * goes through one helper that logs it and yields the empty result. Type and language names follow
 * the strict character list; folders and sprites follow the looser single-segment rule.
 */
#include "platform/engine/ui/ResourceNames.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kolvar::engine {

bool IsValidTypeName(std::string_view name) {
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

bool IsSafeResourceName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.front() == '~' || name.front() == '.' || name.front() == ' ') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Through unsigned char, bytes of 0x80 and above pass as ordinary characters; where char
        // is signed they would be negative and fail the control-character test.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

namespace {
std::optional<std::string> Refused(std::string_view what, std::string_view name) {
    base::Log::Error("Resources: refused ", what, " name \"", name, "\"");
    return std::nullopt;
}
}  // namespace

std::optional<std::string> ViewResourceName(std::string_view folder, std::string_view basePath,
                                            std::string_view type) {
    if (!IsValidTypeName(type)) return Refused("view type", type);
    std::string out = "Views/";
    // A non-empty folder wins and basePath is then not even checked. Since "/" is refused, the
    // prefix adds one level at most: "Kolvar" and "X" give "Views/Kolvar/X".
    std::string_view prefix = !folder.empty() ? folder : basePath;
    if (!prefix.empty()) {
        if (!IsSafeResourceName(prefix)) return Refused("view folder", prefix);
        out += prefix;
        out += '/';
    }
    out += type;
    return out;
}

std::optional<std::string> SpriteResourceName(std::string_view name) {
    if (!IsSafeResourceName(name)) return Refused("sprite", name);
    return "Sprites/" + std::string(name);
}

std::optional<std::string> CatalogueResourceName(std::string_view language) {
    if (!IsValidTypeName(language)) return Refused("catalogue", language);
    return "Languages/" + std::string(language);
}

}  // namespace kolvar::engine
