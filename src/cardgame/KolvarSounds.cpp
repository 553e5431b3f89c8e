/*
 * Replaces the four clip fields with newly made clips. Only the deal clip is given a length; the
 * others get zero seconds.
 */
#include "cardgame/KolvarSounds.h"

#include <memory>

namespace kolvar::cardgame {

void KolvarSounds::UseDefaultClips() {
    auto clip = [](const char* name, double seconds) {
        return std::make_shared<engine::AudioClip>(engine::AudioClip{name, seconds});
    };
    CardDeal = clip("CardDeal", kCardDealSeconds);
    CardPlay = clip("CardPlay", 0.0);
    CardSweep = clip("CardSweep", 0.0);
    Kolvar = clip("Kolvar", 0.0);
}

}  // namespace kolvar::cardgame
