#pragma once
// The card game's fixed names.

namespace kolvar::cardgame {

struct Config {
    // The folder under Views/ that the card game's view manager loads its layouts from.
    static constexpr const char* ViewFolder = "Kolvar";
};

}  // namespace kolvar::cardgame
