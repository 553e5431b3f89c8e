#include "lobby/RoomListViewScroll.h"

#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

namespace {
std::int32_t TableNumber(const STItemDataPtr& entry) {
    if (!entry) return 0;
    auto room = entry->getData<gameserver::Room>();
    return room ? table::GameRoomHelper::No(*room) : 0;
}
}  // namespace

void RoomListViewScroll::SortItems() {
    for (size_t i = 1; i < Data.size(); ++i) {
        const std::int32_t key = TableNumber(Data[i]);
        size_t j = i;
        while (j > 0 && TableNumber(Data[j - 1]) > key) --j;
        if (j == i) continue;
        STItemDataPtr moving = std::move(Data[i]);
        for (size_t k = i; k > j; --k) Data[k] = std::move(Data[k - 1]);
        Data[j] = std::move(moving);
    }
}

}  // namespace kolvar::lobby
