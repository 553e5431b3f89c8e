#pragma once
// The page of the maker's other games: one button per game id, each opening that game's page.

#include <vector>

#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

class OurGamesView : public engine::View {
public:
    base::Handle<engine::Button> BackButton;
    base::Handle<engine::Text> OurGamesTitle;
    // Entry j stands for game id j + 1.
    std::vector<base::Handle<engine::Button>> GameButton;
    std::vector<base::Handle<engine::Text>> GameButtonText;
};

}  // namespace kolvar::lobby
