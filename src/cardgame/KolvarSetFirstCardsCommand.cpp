#include "cardgame/KolvarSetFirstCardsCommand.h"

#include "cardgame/KolvarReaders.h"
#include "platform/base/Log.h"

namespace kolvar::cardgame {

namespace {
// The other seats' values come relative to the recipient: with two seats entry 0 is the
// opponent; with four, entries 0 and 2 are the opponents and entry 1 the partner.
template <typename T>
bool LongEnough(const std::vector<T>& others, bool twoSeats, const char* key) {
    const size_t needed = twoSeats ? 1 : 3;
    if (others.size() >= needed) return true;
    base::Log::Warning("Kolvar: \"$SFC\" \"", key, "\" has ", others.size(), " entries, ", needed,
                       " expected; counted as empty");
    return false;
}

// A count of cards (left in the deck, captured) is within the deck; another reads as none, so the
// deck built from it and the side sums of the pairs stay within the deck too.
std::int32_t CardCount(std::int32_t count, const char* key) {
    if (count >= 0 && count <= static_cast<std::int32_t>(kDeckSize)) return count;
    base::Log::Warning("Kolvar: \"$SFC\" \"", key, "\" counts ", count,
                       " cards, outside a deck; counted as none");
    return 0;
}

void Append(std::vector<std::int32_t>& to, const std::vector<std::int32_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}
}  // namespace

void KolvarSetFirstCardsCommand::Execute() {
    if (!Acts(kActsOn)) return;
    const gameserver::SFSObject& data = *Data;
    auto details = std::make_shared<GameDetailsVO>();
    details->NextSlot = data.GetInt("nextPlayerId");
    details->OwnCards = IntsAt(data, "myc");
    details->DeskCards = IntsAt(data, "mc");
    details->LastCard = data.GetInt("lc");
    details->FirstTime = data.GetBool("FRS");
    details->FirstCardsTaken = !data.GetBool("MCA");
    details->RemainingCards = CardCount(data.GetInt("rc"), "rc");
    details->ShowDoubleButtonSlots = IntsAt(data, "sdb");
    details->DoubleRate = data.GetInt("dr");
    details->currentUserPoints = data.GetSFSObject("cup");
    details->DealerPlayerSlot = data.Contains("dps") ? data.GetInt("dps") : 0;

    const bool twoSeats = RoomService->CurrentGame()->MaxUsers() == 2;
    if (data.Contains("mwp") && data.Contains("owp")) {
        details->OwnKolvar = IntsAt(data, "mwp");
        const auto others = IntArraysAt(data, "owp");
        if (LongEnough(others, twoSeats, "owp")) {
            Append(details->OppenentKolvar, others[0]);
            if (!twoSeats) {
                Append(details->OwnKolvar, others[1]);
                Append(details->OppenentKolvar, others[2]);
            }
        }
    }
    if (data.Contains("mwc") && data.Contains("owc")) {
        details->OwnCardsCount = CardCount(data.GetInt("mwc"), "mwc");
        const auto others = IntsAt(data, "owc");
        if (LongEnough(others, twoSeats, "owc")) {
            details->OppenentCardsCount = CardCount(others[0], "owc");
            if (!twoSeats) {
                details->OwnCardsCount += CardCount(others[1], "owc");
                details->OppenentCardsCount += CardCount(others[2], "owc");
            }
        }
    }

    if (KolvarModel) KolvarModel->SetGameDetails(details);
    if (Signal) Signal->Dispatch(details);
    if (details->FirstTime && GameStarted) GameStarted->Dispatch();
    Fail();
}

}  // namespace kolvar::cardgame
