#pragma once
// "$SMC": the local player's new hand at a later deal.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"

namespace kolvar::cardgame {

class KolvarSetMyCardsCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::TurnCards;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarSetMyCardsSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarSetMyCardsSignal> Signal;
};

}  // namespace kolvar::cardgame
