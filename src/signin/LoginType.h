#pragma once
// Which road produced a sign-in record. The numbers are stable: they travel in logs and tests.

#include <cstdint>
#include <string_view>

namespace kolvar::signin {

enum class LoginType : std::int32_t {
    NONE = 0,
    FACEBOOK = 1,
    TARVELIN = 2,  // member account of our own account system
    GUEST = 3,
    NEW = 4,  // reserved, produced by no road
    APPLE = 5,
};

constexpr std::string_view LoginTypeName(LoginType type) {
    switch (type) {
        case LoginType::NONE:
            return "NONE";
        case LoginType::FACEBOOK:
            return "FACEBOOK";
        case LoginType::TARVELIN:
            return "TARVELIN";
        case LoginType::GUEST:
            return "GUEST";
        case LoginType::NEW:
            return "NEW";
        case LoginType::APPLE:
            return "APPLE";
    }
    return "NONE";
}

}  // namespace kolvar::signin
