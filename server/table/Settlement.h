#pragma once
// The chips of a finished game: each loser pays stake × m (never below a zero balance), each
// winner receives stake × m plus an even share of a broken pot. Exact in 64 bits, saturating at
// the top of the range instead of wrapping.

#include <cstdint>
#include <string>
#include <vector>

namespace kolvar::server::table {

struct SettlementParty {
    int seat = 0;
    std::string user;
    bool winner = false;
    std::int64_t balance = 0;
};

struct SettlementLine {
    int seat = 0;
    std::string user;
    bool winner = false;
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::int64_t Delta() const { return after - before; }
};

struct Settlement {
    std::vector<SettlementLine> lines;  // in the parties' order
    std::int64_t wonEach = 0;           // stake × m plus a pot share ("tp")
    std::int64_t potLeft = 0;           // what stays in the pot
};

// `pot` is paid out only when `potBroken`; a remainder of the split goes to the first winner.
Settlement Settle(std::int64_t stake, std::int64_t multiplier, std::int64_t pot, bool potBroken,
                  const std::vector<SettlementParty>& parties);

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b);

}  // namespace kolvar::server::table
