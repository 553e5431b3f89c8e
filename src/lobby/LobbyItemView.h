#pragma once
// One salon card of the carousel: its salon, its texts and its create-table button. The card's
// root is itself a button: a tap enters the salon.

#include "connection/RoomVO.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

class LobbyItemView : public engine::Cloneable<LobbyItemView, engine::View> {
public:
    // The room service's own record, which it updates in place; set before the card starts.
    connection::RoomVOPtr VO;
    base::Handle<engine::Text> BetRangeText, MinEntryText, UserCountText;
    base::Handle<engine::Button> CreateGameButton;
    base::Handle<engine::Text> BetLabelText, CreateGameButtonText;

    void RemapReferences(const engine::CopyMap& map) override {
        map.RemapInPlace(BetRangeText);
        map.RemapInPlace(MinEntryText);
        map.RemapInPlace(UserCountText);
        map.RemapInPlace(CreateGameButton);
        map.RemapInPlace(BetLabelText);
        map.RemapInPlace(CreateGameButtonText);
    }
};

}  // namespace kolvar::lobby
