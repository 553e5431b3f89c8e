#pragma once
// The screens' radio button: stops or starts the player, remembers the choice in "RadioEnabled"
// and shows it on the button. Nothing happens without a player.

namespace kolvar::engine {
class Button;
}

namespace kolvar::framework {

struct RadioToggle {
    static constexpr const char* kPreference = "RadioEnabled";
    // The home screen's button sprites; the salon's and the table's buttons show icons.
    static constexpr const char* kOpenSprite = "RadioOpen";
    static constexpr const char* kCloseSprite = "RadioClose";
    static constexpr const char* kOpenIcon = "RadioOpenIco";
    static constexpr const char* kCloseIcon = "RadioCloseIco";
    // True when there was a player to toggle.
    static bool Toggle();
    // The sprite for the state, none without a player.
    static const char* SpriteFor(bool playing);
    // The playing state's icon on the button's "Icon" child (or its own image without one).
    static void ShowIcon(engine::Button* button);
};

}  // namespace kolvar::framework
