#pragma once
// "$LMC": the seat that takes the cards left in the centre at the end of the hand.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"

namespace kolvar::cardgame {

class KolvarLastCardWinnerCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::LastCardWinner;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarLastCardWinnerSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarLastCardWinnerSignal> Signal;
};

}  // namespace kolvar::cardgame
