#pragma once
// "$SFC": a hand snapshot, with the side values merged for the local side, kept in the model for a
// board created later and raised for the board; the first deal of a hand also starts the game.

#include <memory>

#include "cardgame/IKolvarModel.h"
#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "cardgame/KolvarSignals.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class KolvarSetFirstCardsCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::SetFirstCards;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        Signal = in.Get<KolvarSetFirstCardsSignal>();
        KolvarModel = in.Get<IKolvarModel>();
        GameStarted = in.Get<table::GameStartedSignal>();
    }
    void Execute() override;

    std::shared_ptr<KolvarSetFirstCardsSignal> Signal;
    std::shared_ptr<IKolvarModel> KolvarModel;
    std::shared_ptr<table::GameStartedSignal> GameStarted;
};

}  // namespace kolvar::cardgame
