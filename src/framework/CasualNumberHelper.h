#pragma once
// Chip and score amounts as the screens show them: in full with a dot between groups of three
// digits ("1.234.567"), or shortened by truncation ("1.23M").

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvar::framework {

class CasualNumberHelper {
public:
    static std::string ToCasual(std::string_view number, bool full);
    static std::string ToCasual(int32_t number, bool full);
    static std::string ToCasual(int64_t number, bool full);
};

}  // namespace kolvar::framework
