#pragma once
// The leaderboard screen: the server's top players by chips and the user's friends by chips, in
// two tabs, one row each. Its fields are bound by its layout; the logic is its mediators'.

#include <cstdint>
#include <string>

#include "lobby/LeaderboardService.h"
#include "platform/base/Handle.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

// One ranked row; the screen sets Order and Item right after copying it from its template.
class LeaderboardListItemView : public engine::Cloneable<LeaderboardListItemView, engine::View> {
public:
    // The rank, from 1.
    std::int32_t Order = 0;
    LeaderboardItemHelper Item;
    base::Handle<engine::Text> OrderText;
    base::Handle<engine::RawImage> ProfilePicture;
    base::Handle<engine::Text> NameText, PointsText;
    // The row's background for even and for odd ranks.
    std::string Background1, Background2;

    void RemapReferences(const engine::CopyMap& map) override {
        map.RemapInPlace(OrderText);
        map.RemapInPlace(ProfilePicture);
        map.RemapInPlace(NameText);
        map.RemapInPlace(PointsText);
    }
};

class LeaderboardView : public engine::View {
public:
    base::Handle<engine::RectTransform> Container;
    base::Handle<LeaderboardListItemView> ListItemTemplate;
    base::Handle<engine::Button> Overlay, CloseButton;
    base::Handle<engine::RectTransform> Top25Container;
    base::Handle<engine::Button> Top25Button;
    base::Handle<engine::ScrollRect> Top25Scroller;
    base::Handle<engine::RectTransform> FriendsContainer;
    base::Handle<engine::Button> FriendsButton;
    base::Handle<engine::ScrollRect> FriendsScroller;
    base::Handle<engine::Text> FriendsButtonText, Top25ButtonText;
};

}  // namespace kolvar::lobby
