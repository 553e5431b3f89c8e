/*
 * Unpacks the server's message into a record, logs the raw message and dispatches the record to
 * the board. Fail then stops the handlers bound after this one.
 */
#include "cardgame/KolvarCardPlayedCommand.h"

#include "cardgame/KolvarReaders.h"
#include "framework/LoggingComponent.h"

namespace kolvar::cardgame {

void KolvarCardPlayedCommand::Execute() {
    if (!Acts(kActsOn)) return;
    const gameserver::SFSObject& data = *Data;
    auto played = std::make_shared<CardPlayedVO>();
    played->Deal = data.GetInt("deal");
    played->Slot = data.GetInt("slotId");
    played->Card = data.GetInt("cardNo");
    played->NextSlot = data.GetInt("nextPlayerId");
    const std::string status = data.GetUtfString("status");
    // One status text sets two flags: "kolvar" sets both, "get" sets only SweepCards, and any
    // other text leaves both false.
    played->IsKolvar = status == "kolvar";
    played->SweepCards = status == "get" || status == "kolvar";
    played->LastWinner = data.GetInt("lw");
    played->Score = data.GetInt("score");
    played->currentUserPoints = data.GetSFSObject("cup");
    framework::LoggingComponent::Log(LocalDateTimeText());
    framework::LoggingComponent::Log("Oynanılan : " + data.ToJson() + "\n");
    if (Signal) Signal->Dispatch(played);
    Fail();
}

}  // namespace kolvar::cardgame
