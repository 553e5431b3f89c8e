#pragma once
// Labels the other-games page and opens a game's web page from its button; this game's own
// entry and game id 3 are never shown.

#include <array>
#include <memory>

#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "lobby/OurGamesView.h"

namespace kolvar::lobby {

class OurGamesViewMediator : public framework::LoggingMediatorOf<OurGamesView> {
public:
    static constexpr int kGameId = 5;
    static constexpr int kAlwaysHiddenIndex = 2;
    // Entry j is the page of game id j + 1.
    static constexpr std::array<const char*, 6> kAddresses = {
        "https://www.kolvar.example/games/1", "https://www.kolvar.example/games/2",
        "https://www.kolvar.example/games/3", "https://www.kolvar.example/games/4",
        "https://www.kolvar.example/",        "https://www.kolvar.example/games/6"};

    void Inject(inject::Injector& in);
    void OnRegister() override;

    static bool Shown(std::size_t index) {
        return static_cast<int>(index) + 1 != kGameId &&
               static_cast<int>(index) != kAlwaysHiddenIndex;
    }

private:
    void Open(std::size_t index) const;

    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
};

}  // namespace kolvar::lobby
