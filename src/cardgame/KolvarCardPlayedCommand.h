#pragma once
// "$PC": a card played by any seat, the local player's own included.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"

namespace kolvar::cardgame {

class KolvarCardPlayedCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::PlayedCard;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarCardPlayedSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarCardPlayedSignal> Signal;
};

}  // namespace kolvar::cardgame
