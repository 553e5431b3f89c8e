/*
 * Logs the device time and the whole answer, then raises the new hand and next seat. A missing or
 * unreadable "myc" goes out as an empty hand.
 */
#include "cardgame/KolvarSetMyCardsCommand.h"

#include "cardgame/KolvarReaders.h"
#include "framework/LoggingComponent.h"

namespace kolvar::cardgame {

void KolvarSetMyCardsCommand::Execute() {
    if (!Acts(kActsOn)) return;
    framework::LoggingComponent::Log(LocalDateTimeText());
    framework::LoggingComponent::Log("Kartlarım : " + Data->ToJson());
    if (Signal) Signal->Dispatch(IntsAt(*Data, "myc"), Data->GetInt("nextPlayerId"));
    Fail();
}

}  // namespace kolvar::cardgame
