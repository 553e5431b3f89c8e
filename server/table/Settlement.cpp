/*
 * Works out what a finished game does to the chips: one gain is fixed for the winners, then a
 * single pass over the parties writes a before and after balance for each. The saturating helpers
 * carry the sums, so large amounts stop at the end of the range.
 */
#include "server/table/Settlement.h"

#include <algorithm>
#include <limits>

namespace kolvar::server::table {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? kMax : std::numeric_limits<std::int64_t>::min();
    return out;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // An overflowed product takes its sign from the factors: unlike signs give the minimum, like
    // signs the maximum.
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : kMax;
    return out;
}

Settlement Settle(std::int64_t stake, std::int64_t multiplier, std::int64_t pot, bool potBroken,
                  const std::vector<SettlementParty>& parties) {
    Settlement out;
    // A negative stake counts as 0 and a multiplier below 1 as 1, so due cannot be negative.
    const std::int64_t due =
        SaturatingMul(std::max<std::int64_t>(stake, 0), std::max<std::int64_t>(multiplier, 1));
    const auto winners = std::count_if(parties.begin(), parties.end(),
                                       [](const SettlementParty& p) { return p.winner; });
    std::int64_t share = 0;
    std::int64_t remainder = 0;
    out.potLeft = std::max<std::int64_t>(pot, 0);
    // The winner test also guards the division. A pot of 100 and 3 winners give share 33 and
    // remainder 1.
    if (potBroken && winners > 0) {
        share = out.potLeft / winners;
        remainder = out.potLeft % winners;
        out.potLeft = 0;
    }
    out.wonEach = SaturatingAdd(due, share);
    bool firstWinner = true;
    for (const SettlementParty& p : parties) {
        SettlementLine line{p.seat, p.user, p.winner, std::max<std::int64_t>(p.balance, 0), 0};
        if (p.winner) {
            std::int64_t gain = out.wonEach;
            if (firstWinner) gain = SaturatingAdd(gain, remainder);
            firstWinner = false;
            line.after = SaturatingAdd(line.before, gain);
        } else {
            // A loser with 30 who owes 50 ends at 0.
            line.after = line.before - std::min(line.before, due);
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

}  // namespace kolvar::server::table
