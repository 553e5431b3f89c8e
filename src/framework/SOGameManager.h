#pragma once
// This game's fixed identifiers on the game server.

#include <array>
#include <cstdint>

namespace kolvar::framework {

struct SOGameManager {
    static constexpr int32_t GameId = 5;
    static constexpr int32_t SalonId = 5;
    static constexpr std::array<int32_t, 4> DuelloIds{6, 7, 8, 9};
    static constexpr int32_t DuelloPlayNowId = 100;
};

}  // namespace kolvar::framework
