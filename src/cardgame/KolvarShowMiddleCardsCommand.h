#pragma once
// "$MC": the faces of the cards lying face down in the centre.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"

namespace kolvar::cardgame {

class KolvarShowMiddleCardsCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::MiddleCards;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarShowMiddleCardsSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarShowMiddleCardsSignal> Signal;
};

}  // namespace kolvar::cardgame
