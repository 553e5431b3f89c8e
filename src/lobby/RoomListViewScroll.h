#pragma once
// The salon room screen's table list: entries {table room id, table room}, kept in table-number
// order, each drawn by a RoomListViewItem. The screen gives it the services its rows read (the
// signed-in user, the known users, pictures, texts) when it registers.

#include <memory>

#include "connection/IProfilePictureService.h"
#include "connection/ISmartFoxService.h"
#include "framework/LocalizationService.h"
#include "lobby/STScroll.h"

namespace kolvar::lobby {

class RoomListViewScroll : public engine::Cloneable<RoomListViewScroll, STScroll> {
public:
    std::shared_ptr<connection::ISmartFoxService> SmartFox;
    std::shared_ptr<connection::IProfilePictureService> Pictures;
    std::shared_ptr<framework::ILocalizationService> Localization;

    std::string T(const std::string& text) const {
        return Localization ? Localization->_(text) : text;
    }

protected:
    // Stable and in place (an insertion sort): the entries are nearly always in order already,
    // and the list sorts at every refresh, scrolling included, so this must not allocate.
    void SortItems() override;
};

}  // namespace kolvar::lobby
