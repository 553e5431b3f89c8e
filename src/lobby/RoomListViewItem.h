#pragma once
// One table of a salon's list: number, stake, pot, pairs or singles, winning score, the watch
// button and up to four seats, all read from the table room's variables when the row is drawn.
// Rows are pooled by the list and bound to other tables as they scroll.

#include <array>
#include <string>

#include "lobby/RoomListViewItemSeat.h"
#include "lobby/STItem.h"
#include "platform/base/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/Room.h"

namespace kolvar::lobby {

class RoomListViewScroll;

class RoomListViewItem : public engine::Cloneable<RoomListViewItem, STItem> {
public:
    static constexpr const char* kFaultPrefix = "STError : RoomListViewItem->UpdateInfo : ";
    static constexpr float kClosedToWatchersAlpha = 0.3f;

    // Rows made since the salon room screen last reset it; a diagnostic only.
    static inline int lastItemIndex = 0;

    int itemIndex = 0;
    base::Handle<engine::SceneObject> Container;
    base::Handle<engine::Text> TestNumber, NoText, CooperativeText, ColorOrGameCount, ChipsText,
        PotText;
    base::Handle<engine::Button> SpectateButton;
    base::Handle<RoomListViewItemSeat> SeatTop, SeatRight, SeatBottom, SeatLeft;
    bool gameActive = false;
    std::array<std::string, 4> canSitSlot;

    void Init() override;
    void UpdateData(const STItemDataPtr& itemData) override;
    // The table drawn last; none before the first draw or for an entry that holds no table.
    const gameserver::RoomPtr& Table() const { return room_; }

    void RemapReferences(const engine::CopyMap& map) override;

protected:
    void Start() override;

private:
    void DrawDetails();
    void OnSpectate();
    RoomListViewScroll* List();

    gameserver::RoomPtr room_;
    base::Handle<RoomListViewScroll> list_;
};

}  // namespace kolvar::lobby
