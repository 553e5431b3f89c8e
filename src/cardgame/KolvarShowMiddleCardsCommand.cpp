/*
 * Raises the "mc" cards for the board; a missing or unreadable list goes out empty.
 */
#include "cardgame/KolvarShowMiddleCardsCommand.h"

#include "cardgame/KolvarReaders.h"

namespace kolvar::cardgame {

void KolvarShowMiddleCardsCommand::Execute() {
    if (!Acts(kActsOn)) return;
    if (Signal) Signal->Dispatch(IntsAt(*Data, "mc"));
    Fail();
}

}  // namespace kolvar::cardgame
