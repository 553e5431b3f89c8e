#pragma once
// "$MNA": the server refused the local player's play; the board reads the hand it holds.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"

namespace kolvar::cardgame {

class KolvarCardMoveNotAcceptedCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::CardMoveNotAccepted;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarCardMoveNotAcceptedSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarCardMoveNotAcceptedSignal> Signal;
};

}  // namespace kolvar::cardgame
