#include "connection/ParseRoomsCommand.h"

#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

void ParseRoomsCommand::Execute() {
    if (Command != kActsOn) return;
    std::vector<RoomVOPtr> rooms;
    if (Data) {
        for (const auto& name : Data->Keys()) {
            auto entry = Data->GetSFSObject(name);
            if (!entry) continue;
            auto record = std::make_shared<RoomVO>();
            record->Name = name;
            record->Index = entry->GetInt(RoomVO::INDEX_NO);
            record->MobileIndex = entry->GetInt(RoomVO::MOBILE_INDEX);
            record->MinEntry = entry->GetInt(RoomVO::MIN_ENTRY);
            record->Title = entry->GetUtfString(RoomVO::TITLE);
            record->BetRange = entry->GetUtfString(RoomVO::BET_RANGE);
            record->UserCount = entry->GetInt(RoomVO::USER_COUNT);
            record->MaxUserCount =
                entry->TryGetInt(RoomVO::MAX_USER_COUNT).value_or(RoomVO::kDefaultMaxUserCount);
            rooms.push_back(std::move(record));
        }
    }
    if (RoomService) RoomService->SetRooms(rooms);
    Fail();
}

}  // namespace kolvar::connection
