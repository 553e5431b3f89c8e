/*
 * Turns the configuration text into a ConfigVO whose absent keys keep their defaults. FromJson
 * parses without exceptions, then passes the known keys through Read, which checks a value's type
 * before it writes the field. One unfit value rejects the whole document, so a half-filled record
 * does not reach the caller. Keys that FromJson does not ask for are ignored.
 */
#include "signin/ConfigVO.h"

#include <nlohmann/json.hpp>

namespace kolvar::signin {
namespace {

// False means a present value was unfit; a missing key is a success and leaves the field alone. A
// JSON null is present and has none of the accepted types, so it is refused.
template <typename T>
bool Read(const nlohmann::json& doc, const char* key, T& field) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
        field = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
        field = it->get<std::string>();
    } else {
        if (!it->is_number_integer()) return false;
        auto value = it->get<std::int64_t>();
        // Compared in 64 bits before the cast, since 4294977229 would otherwise narrow to a
        // plausible port 9933.
        if (value < INT32_MIN || value > INT32_MAX) return false;
        field = static_cast<T>(value);
    }
    return true;
}

}  // namespace

std::string ConfigVO::ToString() const {
    return host + ":" + std::to_string(port) + "/" + zone;
}

std::optional<ConfigVO> ConfigVO::FromJson(std::string_view text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    ConfigVO c;
    bool ok = Read(doc, "isWeb", c.isWeb) && Read(doc, "IP", c.IP) && Read(doc, "host", c.host) &&
              Read(doc, "port", c.port) && Read(doc, "webSocketPort", c.webSocketPort) &&
              Read(doc, "zone", c.zone) &&
              Read(doc, "tarvelin_login_param", c.tarvelin_login_param) &&
              Read(doc, "root_path", c.root_path) &&
              Read(doc, "facebook_login_url", c.facebook_login_url) &&
              Read(doc, "tarvelin_login_url", c.tarvelin_login_url) &&
              Read(doc, "guest_login_url", c.guest_login_url) &&
              Read(doc, "maintenance_text", c.maintenance_text) &&
              Read(doc, "maintenance_active_ios", c.maintenance_active_ios) &&
              Read(doc, "maintenance_active_android", c.maintenance_active_android) &&
              Read(doc, "maintenance_active_web", c.maintenance_active_web);
    if (!ok) return std::nullopt;
    return c;
}

ConfigVO ConfigVO::Development() {
    ConfigVO c;
    c.host = "127.0.0.1";
    c.port = 9933;
    c.zone = "Kolvar";
    c.tarvelin_login_param = "Kolvar";
    c.root_path = std::string(kDefaultWebRoot) + "kolvar/";
    return c;
}

}  // namespace kolvar::signin
