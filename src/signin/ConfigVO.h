#pragma once
// The remote configuration record. A document key missing from the JSON keeps the default here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvar::signin {

// Defaults that name our own test hosts; the client's settings override them.
inline constexpr const char* kDefaultGameHost = "127.0.0.1";
inline constexpr const char* kDefaultWebRoot = "http://127.0.0.1/";

struct ConfigVO {
    bool isWeb = false;
    std::string IP;
    std::string host = kDefaultGameHost;
    std::int32_t port = 9933;
    std::int32_t webSocketPort = 8888;
    std::string zone;
    std::string tarvelin_login_param;
    std::string root_path;
    std::string facebook_login_url = std::string(kDefaultWebRoot) + "kolvar/php/login.php";
    std::string tarvelin_login_url =
        std::string(kDefaultWebRoot) + "create_or_update_user/tarvelin_user.php";
    std::string guest_login_url =
        std::string(kDefaultWebRoot) + "create_or_update_user/guest_user.php";
    std::string maintenance_text;
    bool maintenance_active_ios = false;
    bool maintenance_active_android = false;
    bool maintenance_active_web = false;

    // "host:port/zone", for diagnostics.
    std::string ToString() const;

    // Reads a JSON object; keys are the field names, exactly. None when the text is not a JSON
    // object or a known key has the wrong type.
    static std::optional<ConfigVO> FromJson(std::string_view text);

    // The development configuration's defaults.
    static ConfigVO Development();
};

}  // namespace kolvar::signin
