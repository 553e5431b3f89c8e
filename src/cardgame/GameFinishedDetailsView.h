#pragma once
// The result sentence inside the table screen's end-of-game panel: who won, with what score and
// how many chips; it moves itself into the panel's container and plays the win or lose clip.

#include <memory>
#include <string>
#include <vector>

#include "connection/ISmartFoxService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/SFSObject.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class GameFinishedDetailsView : public engine::View {
public:
    table::Rect Container;
    gameserver::SFSObjectPtr Data;
    base::Handle<engine::Text> Text;
};

class GameFinishedDetailsViewMediator
    : public framework::LoggingMediatorOf<GameFinishedDetailsView> {
public:
    static constexpr const char* kNamesSeparator = " ve ";

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    // The winners' names as the server joins them, without empty pieces.
    static std::vector<std::string> SplitWinners(const std::string& joined);
    // The sentence for a game-finished record, worded through the localization service.
    static std::string Sentence(const gameserver::SFSObject& data,
                                const framework::ILocalizationService* localization);

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
};

}  // namespace kolvar::cardgame
