/*
 * Passes the seat number in "slotId" to the board's signal, then ends the sequence with Fail().
 */
#include "cardgame/KolvarLastCardWinnerCommand.h"

namespace kolvar::cardgame {

void KolvarLastCardWinnerCommand::Execute() {
    if (!Acts(kActsOn)) return;
    if (Signal) Signal->Dispatch(Data->GetInt("slotId"));
    Fail();
}

}  // namespace kolvar::cardgame
