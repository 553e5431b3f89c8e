/*
 * Pairs one salon's values with the string keys its server entry uses, so both stay side by side.
 * CompareTo is a strict greater-than on MobileIndex and fits std::sort as a predicate: 7 sorts
 * before 3, and equal indexes give false both ways. ToString joins name and MobileIndex, as in "A
 * : 3".
 */
#pragma once
// One salon of the lobby, filled from its entry in the "$GL" answer.

#include <cstdint>
#include <memory>
#include <string>

namespace kolvar::connection {

struct RoomVO {
    static constexpr const char* NAME_SERI_SALON = "seriSalon";
    static constexpr const char* TITLE = "title";
    static constexpr const char* MIN_ENTRY = "min_entery";
    static constexpr const char* BET_RANGE = "bet_range";
    static constexpr const char* USER_COUNT = "userCount";
    static constexpr const char* INDEX_NO = "indexNo";
    static constexpr const char* MOBILE_INDEX = "mIndexNo";
    static constexpr const char* MAX_USER_COUNT = "muc";
    static constexpr std::int32_t kDefaultMaxUserCount = 150;

    std::string Name;
    std::int32_t Index = 0;
    std::int32_t MobileIndex = 0;
    std::int32_t MinEntry = 0;
    std::string Title;
    std::string BetRange;
    std::int32_t UserCount = 0;
    // Stays at 150 unless the code that fills the record overwrites it.
    std::int32_t MaxUserCount = kDefaultMaxUserCount;

    // Higher MobileIndex first.
    bool CompareTo(const RoomVO& other) const { return MobileIndex > other.MobileIndex; }
    std::string ToString() const { return Name + " : " + std::to_string(MobileIndex); }
};

using RoomVOPtr = std::shared_ptr<RoomVO>;

}  // namespace kolvar::connection
