/*
 * Hands the refusal's data unchanged to the board's signal, then ends the sequence.
 */
#include "cardgame/KolvarCardMoveNotAcceptedCommand.h"

namespace kolvar::cardgame {

void KolvarCardMoveNotAcceptedCommand::Execute() {
    if (!Acts(kActsOn)) return;
    if (Signal) Signal->Dispatch(Data);
    Fail();
}

}  // namespace kolvar::cardgame
