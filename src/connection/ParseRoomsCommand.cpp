/*
 * Turns the salon answer into RoomVO records, totals their users, then publishes the total and the
 * list.
 */
#include "connection/ParseRoomsCommand.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/base/Log.h"

namespace kolvar::connection {

void ParseRoomsCommand::Execute() {
    if (Command != kActsOn) return;
    std::vector<RoomVOPtr> rooms;
    // Wider than the per-salon counts, so adding many of them can't overflow. Skipped entries add
    // nothing: salons with 10 and 5 users beside one invalid entry give a total of 15 and two
    // records.
    std::int64_t total = 0;
    if (Data) {
        for (const auto& name : Data->Keys()) {
            auto entry = Data->GetSFSObject(name);
            // A salon is known by its name; an entry without one could never be found again.
            if (name.empty() || !entry) {
                base::Log::Warning("$GL: entry '", name,
                                   "' skipped: ", name.empty() ? "no name" : "not a record");
                continue;
            }
            auto record = std::make_shared<RoomVO>();
            record->Name = name;
            record->Index = entry->GetInt(RoomVO::INDEX_NO);
            record->MobileIndex = entry->GetInt(RoomVO::MOBILE_INDEX);
            record->MinEntry = entry->GetInt(RoomVO::MIN_ENTRY);
            record->Title = entry->GetUtfString(RoomVO::TITLE);
            record->BetRange = entry->GetUtfString(RoomVO::BET_RANGE);
            record->UserCount = entry->GetInt(RoomVO::USER_COUNT);
            // Only an absent maximum takes the default; a 0 that was sent is kept.
            record->MaxUserCount =
                entry->TryGetInt(RoomVO::MAX_USER_COUNT).value_or(RoomVO::kDefaultMaxUserCount);
            total += record->UserCount;
            rooms.push_back(std::move(record));
        }
    }
    OnlineCount(total);
    if (RoomService) RoomService->SetRooms(rooms);
    // Reached after a complete parse too, so it doesn't signal a bad answer here.
    Fail();
}

}  // namespace kolvar::connection
