#pragma once
// Registers the card game's dialog views by name for their layouts.

namespace kolvar::cardgame {

void RegisterKolvarComponents();

}  // namespace kolvar::cardgame
